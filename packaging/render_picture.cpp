// Draws an SVG picture at a given size, at build time:
//   render_picture SOURCE.svg WIDTH HEIGHT OUTPUT.png   an image file (theme icons)
//   render_picture SOURCE.svg WIDTH HEIGHT OUTPUT.raw   the window's pixels, ready to show
// The .raw form is "LSPR", width and height as 32-bit numbers, then the
// pixels as premultiplied ARGB32: the program shows it without decoding.

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: render_picture SOURCE.svg WIDTH HEIGHT OUTPUT.png|OUTPUT.raw\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    const int width = QByteArray(argv[2]).toInt();
    const int height = QByteArray(argv[3]).toInt();
    if (!renderer.isValid() || width <= 0 || height <= 0)
        return 1;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, width, height));
    painter.end();

    const QString output = QString::fromLocal8Bit(argv[4]);
    if (!output.endsWith(QLatin1String(".raw")))
        return image.save(output) ? 0 : 1;
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    const qint32 size[2] = {width, height};
    file.write("LSPR", 4);
    file.write(reinterpret_cast<const char *>(size), sizeof size);
    for (int y = 0; y < height; ++y)
        file.write(reinterpret_cast<const char *>(image.constScanLine(y)), qsizetype(width) * 4);
    return file.flush() ? 0 : 1;
}
