// Text widths as a search result shows them: HarfBuzz over Liberation Sans,
// without a display, on any thread.

#include "textwidth.h"

#include <QTest>

#include <thread>

using namespace larkspire::pages;

class TestTextWidth : public QObject
{
    Q_OBJECT

private slots:
    void widths_data();
    void widths();
    void onAnotherThread();
};

void TestTextWidth::widths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("pixels");
    QTest::addColumn<double>("expected");

    // W is 1933/2048 em wide in Liberation Sans.
    QTest::newRow("twenty W at 20 px") << QString(20, QLatin1Char('W')) << 20.0 << 377.54;
    QTest::newRow("twenty W at 14 px") << QString(20, QLatin1Char('W')) << 14.0 << 264.28;
    QTest::newRow("nothing") << QString() << 20.0 << 0.0;
    // The font has no Han letters: each counts one em.
    QTest::newRow("letters the font lacks") << QString::fromUtf8("\u6771\u4eac") << 20.0 << 40.0;
    QTest::newRow("lacking and present") << QString::fromUtf8("W\u6771") << 20.0 << 38.877;
}

void TestTextWidth::widths()
{
    QFETCH(QString, text);
    QFETCH(double, pixels);
    QFETCH(double, expected);
    const std::optional<double> width = textWidth(text, pixels);
    QVERIFY(width);
    QVERIFY2(qAbs(*width - expected) < 0.05, qPrintable(QString::number(*width)));
}

// The first measure may be made by a worker thread, and several at once.
void TestTextWidth::onAnotherThread()
{
    double widths[2] = {};
    std::thread a([&] { widths[0] = textWidth(QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), 20).value_or(0); });
    std::thread b([&] { widths[1] = textWidth(QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), 20).value_or(0); });
    a.join();
    b.join();
    QVERIFY(qAbs(widths[0] - 377.54) < 0.05);
    QVERIFY(qAbs(widths[1] - 377.54) < 0.05);
}

QTEST_APPLESS_MAIN(TestTextWidth)
#include "tst_textwidth.moc"
