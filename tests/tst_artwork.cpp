// The pictures: each loads from the resources at its control's exact size,
// from pixels drawn at build time, buttons are transparent around their
// drawing, the background covers the whole window, and shared pictures are
// shared. The sizes themselves are checked in tst_layout; here every picture
// must agree with the place the window gives it.

#include "pictures.h"
#include "picturesizes.h"
#include "windowfixture.h"

#include <QPainter>
#include <QPixmapCache>
#include <QResource>
#include <QSvgRenderer>

#include <optional>

#include <cstring>

using namespace larkspire;
using namespace larkspire::testing;

namespace {

int opaqueCount(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qAlpha(image.pixel(x, y)) == 255;
    return count;
}

// The size of the pixels drawn at build time for a picture, as start-up
// finds them; an empty size when there are none.
QSize prerenderedSize(const QString &resource)
{
    const QString name = resource.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    const QResource raw(QStringLiteral(":/prerendered/%1.raw").arg(name));
    if (!raw.isValid() || raw.compressionAlgorithm() != QResource::NoCompression || raw.size() < 12)
        return {};
    const QByteArray header(reinterpret_cast<const char *>(raw.data()), 12);
    if (!header.startsWith("LSPR"))
        return {};
    qint32 size[2];
    std::memcpy(size, header.constData() + 4, sizeof size);
    return QSize(size[0], size[1]);
}

} // namespace

class TestArtwork : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_window = std::make_unique<Window>(); }
    void cleanup()
    {
        m_window->gui->close();
        m_window->takeMessages();
        verifyNothingLeftOpen(m_window.get());
        m_window.reset();
    }

    void buttons_data();
    void buttons();
    void opaquePictures_data();
    void opaquePictures();
    void backgroundCoversTheWindow();
    void prerenderedPicturesMatchTheirSources_data();
    void prerenderedPicturesMatchTheirSources();
    void sharedPicturesAreShared();
    void sharpAtDoubleScale();
    void generatePointerIsTheTrafficLight();
    void windowIconIsTheWarningSign();

private:
    std::unique_ptr<Window> m_window;
};

void TestArtwork::buttons_data()
{
    QTest::addColumn<Control>("control");
    for (const Control button :
         {Control::imgGenerate, Control::imgAboutUs, Control::imgAboutUs2, Control::imgGoBack, Control::imgGoBack2,
          Control::imgCopy, Control::imgSave, Control::imgNew, Control::imgExit})
        QTest::newRow(nameOf(button)) << button;
}

void TestArtwork::buttons()
{
    QFETCH(Control, control);
    auto *button = m_window->control<ImageButton>(control);
    QVERIFY(button);
    const QSize size = button->size();
    QVERIFY(!size.isEmpty());
    QSvgRenderer renderer(button->picture());
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.defaultSize(), size);
    // Start-up shows the pixels drawn at build time, which exist only at this size.
    QCOMPARE(prerenderedSize(button->picture()), size);

    const QImage image = renderPicture(button->picture(), size, 1).toImage();
    QCOMPARE(image.size(), size);
    // Transparent around the drawing: the corners and most of the top row.
    for (const QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                                QPoint(size.width() - 1, size.height() - 1)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    QVERIFY(opaqueCount(image, QRect(0, 0, size.width(), 1)) < size.width() / 2);
    // A drawing in the upper part and a black label in the lowest rows.
    QVERIFY(opaqueCount(image, QRect(0, 0, size.width(), size.height() / 2)) > size.width());
    const QRect labelRows(0, size.height() - 12, size.width(), 11);
    int dark = 0;
    for (int y = labelRows.top(); y <= labelRows.bottom(); ++y)
        for (int x = 0; x < size.width(); ++x)
            dark += qAlpha(image.pixel(x, y)) == 255 && qGray(image.pixel(x, y)) < 64;
    QVERIFY2(dark > size.width() / 2, "no label under the drawing");
}

void TestArtwork::opaquePictures_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<std::optional<Control>>("control"); // none: the window itself
    QTest::newRow("background") << ":/assets/background.svg" << std::optional<Control>();
    QTest::newRow("web site") << ":/assets/website.svg" << std::optional(Control::imgWebSite);
}

void TestArtwork::opaquePictures()
{
    QFETCH(QString, resource);
    QFETCH(std::optional<Control>, control);
    const QSize size = control ? m_window->control(*control)->size() : m_window->gui->size();
    if (control)
        QCOMPARE(m_window->control<ImageButton>(*control)->picture(), resource);
    QSvgRenderer renderer(resource);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.defaultSize(), size);
    QCOMPARE(prerenderedSize(resource), size);
    const QImage image = renderPicture(resource, size, 1).toImage();
    QCOMPARE(opaqueCount(image, image.rect()), size.width() * size.height());
    if (resource.contains(QLatin1String("background"))) {
        // A one-pixel black edge all round.
        for (int x = 0; x < size.width(); ++x) {
            QVERIFY(qGray(image.pixel(x, 0)) < 40);
            QVERIFY(qGray(image.pixel(x, size.height() - 1)) < 40);
        }
        for (int y = 0; y < size.height(); ++y) {
            QVERIFY(qGray(image.pixel(0, y)) < 40);
            QVERIFY(qGray(image.pixel(size.width() - 1, y)) < 40);
        }
    }
}

void TestArtwork::backgroundCoversTheWindow()
{
    // A window colour that no picture uses: if it showed anywhere, the
    // background would not cover the window.
    QPalette palette = m_window->gui->palette();
    const QColor loud(255, 0, 255);
    palette.setColor(QPalette::Window, loud);
    m_window->gui->setPalette(palette);
    m_window->gui->setAutoFillBackground(true);
    const QImage shot = m_window->gui->grab().toImage();
    QCOMPARE(shot.size(), m_window->gui->size());
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (QColor(shot.pixel(x, y)) == loud)
                QFAIL(qPrintable(QStringLiteral("window colour shows at %1,%2").arg(x).arg(y)));
}

void TestArtwork::prerenderedPicturesMatchTheirSources_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QSize>("size");
    for (const pictures::Picture &picture : pictures::kAll)
        QTest::newRow(picture.resource) << QString::fromLatin1(picture.resource)
                                        << QSize(picture.width, picture.height);
}

void TestArtwork::prerenderedPicturesMatchTheirSources()
{
    // Every picture is drawn at build time at its size on screen, the size
    // its SVG is drawn at; the pixels must be exactly what the SVG draws.
    QFETCH(QString, resource);
    QFETCH(QSize, size);
    QSvgRenderer renderer(resource);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.defaultSize(), size);
    QCOMPARE(prerenderedSize(resource), size);
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    QPixmapCache::clear();
    QCOMPARE(renderPicture(resource, size, 1).toImage().convertToFormat(drawn.format()), drawn);
}

void TestArtwork::sharedPicturesAreShared()
{
    const QList<std::pair<Control, Control>> pairs{{Control::imgAboutUs, Control::imgAboutUs2},
                                                   {Control::imgGoBack, Control::imgGoBack2}};
    for (const auto &[a, b] : pairs) {
        auto *first = m_window->control<ImageButton>(a);
        auto *second = m_window->control<ImageButton>(b);
        QCOMPARE(first->picture(), second->picture());
        second->show();
        first->show();
        QCOMPARE(first->grab().toImage(), second->grab().toImage());
    }
}

void TestArtwork::sharpAtDoubleScale()
{
    // At twice the pixels the picture is drawn anew, not scaled up.
    const auto *generate = m_window->control<ImageButton>(Control::imgGenerate);
    const QPixmap twice = renderPicture(generate->picture(), generate->size(), 2);
    QCOMPARE(twice.size(), generate->size() * 2);
    QCOMPARE(twice.devicePixelRatio(), 2.0);
    const QImage once = renderPicture(generate->picture(), generate->size(), 1).toImage();
    const QImage scaled = once.scaled(twice.size());
    QVERIFY(twice.toImage().convertToFormat(scaled.format()) != scaled);
    // The same drawing: four times the opaque pixels, give or take its edges.
    const int onceOpaque = opaqueCount(once, once.rect());
    const int twiceOpaque = opaqueCount(twice.toImage(), QRect(QPoint(0, 0), twice.size()));
    QVERIFY(onceOpaque > 0);
    QVERIFY2(qAbs(twiceOpaque - 4 * onceOpaque) < onceOpaque / 2,
             qPrintable(QStringLiteral("%1 opaque pixels at 2x, %2 at 1x").arg(twiceOpaque).arg(onceOpaque)));
}

void TestArtwork::generatePointerIsTheTrafficLight()
{
    QWidget *generate = m_window->control(Control::imgGenerate);
    QTest::mouseMove(generate, generate->rect().center());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(generate, &enter);
    QCOMPARE(generate->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(generate->cursor().pixmap().size(), QSize(32, 32));
    QCOMPARE(prerenderedSize(QStringLiteral(":/assets/trafficlight.svg")), QSize(32, 32));
    QCOMPARE(m_window->control(Control::imgAboutUs)->cursor().shape(), Qt::ArrowCursor);
}

void TestArtwork::windowIconIsTheWarningSign()
{
    const QIcon icon = m_window->gui->windowIcon();
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    QCOMPARE(prerenderedSize(QStringLiteral(":/assets/icon.svg")), QSize(32, 32));
    QPixmapCache::clear();
    QCOMPARE(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             renderPicture(QStringLiteral(":/assets/icon.svg"), QSize(32, 32), 1)
                 .toImage()
                 .convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
