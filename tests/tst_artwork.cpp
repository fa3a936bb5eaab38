// The pictures: each loads from the resources at its control's exact size,
// buttons are transparent around their drawing, the background covers the
// whole window, and shared pictures are shared.

#include "pictures.h"
#include "windowfixture.h"

#include <QPainter>
#include <QPixmapCache>
#include <QResource>
#include <QSvgRenderer>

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
    void prerenderedBackgroundMatchesItsSource();
    void sharedPicturesAreShared();
    void sharpAtDoubleScale();
    void generatePointerIsTheTrafficLight();

private:
    std::unique_ptr<Window> m_window;
};

void TestArtwork::buttons_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("imgGenerate") << QSize(117, 78);
    QTest::newRow("imgAboutUs") << QSize(118, 94);
    QTest::newRow("imgGoBack") << QSize(95, 93);
    QTest::newRow("imgCopy") << QSize(69, 79);
    QTest::newRow("imgSave") << QSize(99, 75);
    QTest::newRow("imgNew") << QSize(32, 43);
    QTest::newRow("imgExit") << QSize(32, 46);
}

void TestArtwork::buttons()
{
    QFETCH(QSize, size);
    auto *button = m_window->control<ImageButton>(QTest::currentDataTag());
    QCOMPARE(button->size(), size);
    QSvgRenderer renderer(button->picture());
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.defaultSize(), size);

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
    QTest::addColumn<QSize>("size");
    QTest::newRow("background") << ":/assets/background.svg" << QSize(668, 493);
    QTest::newRow("web site") << ":/assets/website.svg" << QSize(222, 171);
}

void TestArtwork::opaquePictures()
{
    QFETCH(QString, resource);
    QFETCH(QSize, size);
    QSvgRenderer renderer(resource);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.defaultSize(), size);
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
    QCOMPARE(shot.size(), QSize(668, 493));
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (QColor(shot.pixel(x, y)) == loud)
                QFAIL(qPrintable(QStringLiteral("window colour shows at %1,%2").arg(x).arg(y)));
}

void TestArtwork::prerenderedBackgroundMatchesItsSource()
{
    // Start-up shows the background from pixels drawn at build time; they
    // must be exactly what the SVG draws.
    QResource raw(QStringLiteral(":/prerendered/background.raw"));
    QVERIFY(raw.isValid());
    QCOMPARE(raw.compressionAlgorithm(), QResource::NoCompression);
    const QString source = QStringLiteral(":/assets/background.svg");
    QImage drawn(668, 493, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    QSvgRenderer(source).render(&painter, QRectF(0, 0, 668, 493));
    painter.end();
    QPixmapCache::clear();
    QCOMPARE(renderPicture(source, QSize(668, 493), 1).toImage().convertToFormat(drawn.format()), drawn);
}

void TestArtwork::sharedPicturesAreShared()
{
    const QList<std::pair<const char *, const char *>> pairs{{"imgAboutUs", "imgAboutUs2"},
                                                             {"imgGoBack", "imgGoBack2"}};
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
    const QString resource = m_window->control<ImageButton>("imgGenerate")->picture();
    const QPixmap twice = renderPicture(resource, QSize(117, 78), 2);
    QCOMPARE(twice.size(), QSize(234, 156));
    QCOMPARE(twice.devicePixelRatio(), 2.0);
    const QImage scaled = renderPicture(resource, QSize(117, 78), 1).toImage().scaled(234, 156);
    QVERIFY(twice.toImage().convertToFormat(scaled.format()) != scaled);
}

void TestArtwork::generatePointerIsTheTrafficLight()
{
    QWidget *generate = m_window->control("imgGenerate");
    QTest::mouseMove(generate, generate->rect().center());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(generate, &enter);
    QCOMPARE(generate->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(generate->cursor().pixmap().size(), QSize(32, 32));
    QCOMPARE(m_window->control("imgAboutUs")->cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
