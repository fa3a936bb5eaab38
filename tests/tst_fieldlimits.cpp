/*
 * Checks where text that is too long for its box gets cut. fittingLength returns how many UTF-16
 * code units fit in a room without splitting a character as a reader sees it: a surrogate pair, a
 * letter and its mark, CR LF, a flag pair or a joined emoji stays whole or is left out whole. Each
 * row gives the text, the room and the count expected.
 */
#include "fieldlimits.h"

#include <QTest>

using namespace larkspire;

// Where text that does not fit its box is cut: always between two characters
// as a reader sees them.
class TstFieldLimits : public QObject
{
    Q_OBJECT

private slots:
    void fittingLength_data();
    void fittingLength();
};

void TstFieldLimits::fittingLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("expected");

    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");                              // U+1F600, two code units
    const QString eAcute = QStringLiteral("e\u0301");                                         // e and a combining acute
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");               // two regional indicators
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"); // woman ZWJ girl

    QTest::newRow("shorter than the room") << QStringLiteral("abc") << 5 << 3;
    QTest::newRow("exactly the room") << QStringLiteral("abcde") << 5 << 5;
    QTest::newRow("plain letters cut at the room") << QStringLiteral("abcdef") << 4 << 4;
    QTest::newRow("no room") << QStringLiteral("abc") << 0 << 0;
    QTest::newRow("negative room") << QStringLiteral("abc") << -3 << 0;
    // 74 letters plus a two-unit emoji make 76 units. A room of 75 would end inside the emoji, so
    // the cut falls back to 74.
    QTest::newRow("emoji that would be halved is left out") << QString(74, u'a') + emoji << 75 << 74;
    QTest::newRow("emoji that fits whole") << QString(73, u'a') + emoji << 75 << 75;
    // "ab" plus e and its mark is four units. A room of 3 would part the e from its mark, so both
    // go and 2 remain.
    QTest::newRow("letter stays with its combining mark") << QStringLiteral("ab") + eAcute << 3 << 2;
    QTest::newRow("letter and mark that fit") << QStringLiteral("ab") + eAcute << 4 << 4;
    QTest::newRow("CR LF is not split") << QStringLiteral("ab\r\ncd") << 3 << 2;
    QTest::newRow("flag is not split") << QStringLiteral("a") + flag << 3 << 1;
    QTest::newRow("joined emoji is not split") << QStringLiteral("a") + family << 4 << 1;
    // When even the first character is too long, the result is zero rather than half a character.
    QTest::newRow("only a too-long first character") << emoji << 1 << 0;
}

void TstFieldLimits::fittingLength()
{
    QFETCH(QString, text);
    QFETCH(int, room);
    QFETCH(int, expected);
    QCOMPARE(larkspire::fittingLength(text, room), qsizetype(expected));
    // fitted must agree with fittingLength by returning the prefix of exactly that many code
    // units.
    QCOMPARE(fitted(text, room), text.left(expected));
}

QTEST_APPLESS_MAIN(TstFieldLimits)
#include "tst_fieldlimits.moc"
