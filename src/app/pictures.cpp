/*
 * Draws SVG resources into pixmaps at a logical size and device pixel ratio, and keeps each result
 * in QPixmapCache under a key made of resource, size and ratio. At ratio 1, renderPicture first
 * tries a raw prerendered resource whose header must match the size exactly; otherwise it paints
 * the SVG onto a transparent pixmap. keptPicture sits in front of renderPicture: it holds one
 * pixmap for its caller and asks for a new one only when the widget's size or ratio differs.
 */
#include "pictures.h"

#include <QPainter>
#include <QPixmapCache>
#include <QResource>
#include <QSvgRenderer>
#include <QWidget>

#include <cstring>

namespace larkspire {

namespace {

// A picture drawn from its SVG at build time, at one size, as raw pixels:
// ":/assets/NAME.svg" is ":/prerendered/NAME.raw" when it exists.
bool loadPrerendered(const QString &resource, QSize size, QPixmap &pixmap)
{
    // The last path segment up to its first dot: ":/assets/logo.svg" gives "logo", and "a.b.svg"
    // gives "a".
    const QString name = resource.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    const QResource raw(QStringLiteral(":/prerendered/%1.raw").arg(name));
    constexpr qint64 header = 12;
    // A compressed resource's data() is not pixels, and fewer than 12 bytes cannot hold the
    // header.
    if (!raw.isValid() || raw.compressionAlgorithm() != QResource::NoCompression || raw.size() < header)
        return false;
    const uchar *data = raw.data();
    qint32 stored[2];
    // Copied out rather than cast, since the width and height at offset 4 need not be aligned;
    // they are read in the machine's own byte order.
    std::memcpy(stored, data + 4, sizeof stored);
    // The length must be exactly the header plus 4 bytes a pixel, worked in qint64: 16x16 needs 12
    // + 1024 = 1036 bytes.
    if (std::memcmp(data, "LSPR", 4) != 0 || QSize(stored[0], stored[1]) != size ||
        raw.size() != header + qint64(stored[0]) * stored[1] * 4)
        return false;
    // The QImage only wraps the resource's bytes; fromImage makes the pixmap its own pixels.
    const QImage image(data + header, stored[0], stored[1], stored[0] * 4, QImage::Format_ARGB32_Premultiplied);
    pixmap = QPixmap::fromImage(image);
    return true;
}

} // namespace

const QPixmap &keptPicture(QPixmap &kept, const QString &resource, const QWidget &widget)
{
    const qreal ratio = widget.devicePixelRatioF();
    // The cached key also holds the ratio, so moving to a screen of another ratio draws again.
    if (kept.isNull() || kept.devicePixelRatio() != ratio || kept.deviceIndependentSize() != QSizeF(widget.size()))
        kept = renderPicture(resource, widget.size(), ratio);
    return kept;
}

QPixmap renderPicture(const QString &resource, QSize size, qreal devicePixelRatio)
{
    const QString key = QStringLiteral("larkspire:%1:%2x%3@%4")
                            .arg(resource)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Raw files hold one size in device pixels, so they serve only ratio 1.
    if (devicePixelRatio == 1 && loadPrerendered(resource, size, pixmap)) {
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

    // In device pixels: 32x32 at ratio 2 is 64x64. With the ratio set, the painter works in
    // logical units, so the SVG fills a rect of the logical size.
    pixmap = QPixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    // An unreadable SVG leaves the transparent pixmap, and that too is cached, so it is not tried
    // again.
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace larkspire
