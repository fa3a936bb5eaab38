// The words a Robots value may hold: each documented directive, the values
// of those that take one, the dates of unavailable_after, and contradictions.

#include "robotsrules.h"

#include <QTest>

using namespace larkspire;

class TestRobotsRules : public QObject
{
    Q_OBJECT

private slots:
    void issues_data();
    void issues();
    void directives_data();
    void directives();
};

// Each row pairs a robots value with the exact issue texts it should give, in order. An empty list
// means every directive in the value is accepted.
void TestRobotsRules::issues_data()
{
    QTest::addColumn<QString>("robots");
    QTest::addColumn<QStringList>("expected");

    // Directive names are matched without regard to case, so upper, lower and mixed spellings of
    // the plain words all pass.
    QTest::newRow("every plain word, any case")
        << "all, NOARCHIVE, nosnippet, noimageindex, notranslate, indexifembedded, Follow" << QStringList{};
    QTest::newRow("none alone") << "none" << QStringList{};
    QTest::newRow("noindex, nofollow") << "noindex,nofollow" << QStringList{};
    // -1 is accepted as a limit, and a space after the colon is allowed. Row "limit below -1"
    // rejects -2, so -1 is the lowest accepted value.
    QTest::newRow("limits, -1 and spaces")
        << "max-snippet:-1, max-video-preview: 30, max-image-preview:large" << QStringList{};
    // Image preview sizes are matched without regard to case, like the directive names.
    QTest::newRow("image preview sizes") << "max-image-preview:none, max-image-preview:Standard" << QStringList{};
    // Empty places between or after commas are skipped rather than reported.
    QTest::newRow("an empty place") << "noindex,,nofollow," << QStringList{};
    QTest::newRow("unknown word") << "noindex, nocache"
                                  << QStringList{QStringLiteral("unknown robots directive \"nocache\"")};
    QTest::newRow("misspelt") << "no-index" << QStringList{QStringLiteral("unknown robots directive \"no-index\"")};
    // A limit with a word, with a number under -1, or with no value at all gives the same text.
    // That text quotes the directive as it was written.
    QTest::newRow("snippet without a number")
        << "max-snippet:many"
        << QStringList{QStringLiteral("robots directive \"max-snippet:many\" has a value it does not take")};
    QTest::newRow("limit below -1") << "max-video-preview:-2"
                                    << QStringList{QStringLiteral(
                                           "robots directive \"max-video-preview:-2\" has a value it does not take")};
    QTest::newRow("limit with no value") << "max-snippet"
                                         << QStringList{QStringLiteral(
                                                "robots directive \"max-snippet\" has a value it does not take")};
    QTest::newRow("image preview size unknown")
        << "max-image-preview:huge"
        << QStringList{QStringLiteral("robots directive \"max-image-preview:huge\" has a value it does not take")};
    // Words that take no value are rejected when given one, so "noindex:yes" is not read as
    // noindex.
    QTest::newRow("plain word given a value")
        << "noindex:yes"
        << QStringList{QStringLiteral("robots directive \"noindex:yes\" has a value it does not take")};
    // The later directive of a contradicting pair is the one reported, and the earlier one is
    // named in the text. "all" and "none" clash with the single words they disagree with.
    QTest::newRow("index with noindex") << "index, noindex"
                                        << QStringList{
                                               QStringLiteral("robots directive \"noindex\" contradicts \"index\"")};
    QTest::newRow("all with nofollow") << "all, nofollow"
                                       << QStringList{
                                              QStringLiteral("robots directive \"nofollow\" contradicts \"all\"")};
    QTest::newRow("none with follow") << "none, follow"
                                      << QStringList{
                                             QStringLiteral("robots directive \"follow\" contradicts \"none\"")};
    // noindex and follow govern different things, so together they raise nothing.
    QTest::newRow("noindex with follow agree") << "noindex, follow" << QStringList{};
    QTest::newRow("ISO 8601 date") << "unavailable_after: 2026-12-31" << QStringList{};
    QTest::newRow("ISO 8601 date and time") << "unavailable_after: 2026-12-31T23:59:00Z, noarchive" << QStringList{};
    // The comma inside this date form stays part of the unavailable_after value. Otherwise its
    // second half would be reported as an unknown directive.
    QTest::newRow("RFC 822 date, its comma kept")
        << "noindex, unavailable_after: Thu, 31 Dec 2026 23:59:00 GMT, nofollow" << QStringList{};
    QTest::newRow("RFC 850 date, its comma kept")
        << "unavailable_after: Thursday, 31-Dec-26 23:59:00 GMT" << QStringList{};
    QTest::newRow("not a date") << "unavailable_after: soon"
                                << QStringList{QStringLiteral(
                                       "robots directive \"unavailable_after: soon\" has a value it does not take")};
    // Dates are checked as real calendar days, not only by their shape, so February 30 fails.
    QTest::newRow("a day that does not exist")
        << "unavailable_after: 2026-02-30"
        << QStringList{
               QStringLiteral("robots directive \"unavailable_after: 2026-02-30\" has a value it does not take")};
}

// Texts are gathered in the order robotsIssues returns them, so a row with several issues must
// list them in that order.
void TestRobotsRules::issues()
{
    QFETCH(QString, robots);
    QFETCH(QStringList, expected);
    QStringList texts;
    for (const RobotsIssue &issue : robotsIssues(robots))
        texts << robotsIssueText(issue);
    QCOMPARE(texts, expected);
}

// robotsDirectives splits a value into directives as robotsIssues sees them. Each piece is
// trimmed, empty pieces are dropped, and a date's own comma is kept.
void TestRobotsRules::directives_data()
{
    QTest::addColumn<QString>("robots");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("trimmed, empty left out") << " noindex , ,nofollow" << QStringList{"noindex", "nofollow"};
    QTest::newRow("RFC 822 date one directive")
        << "unavailable_after: Thu, 31 Dec 2026 23:59:00 GMT,noarchive"
        << QStringList{"unavailable_after: Thu, 31 Dec 2026 23:59:00 GMT", "noarchive"};
    // An ISO date has no comma of its own, so the first comma after it ends the directive.
    QTest::newRow("ISO date, the next comma separates")
        << "unavailable_after:2026-12-31,noarchive" << QStringList{"unavailable_after:2026-12-31", "noarchive"};
}

void TestRobotsRules::directives()
{
    QFETCH(QString, robots);
    QFETCH(QStringList, expected);
    // QCOMPARE on the lists checks order as well as content.
    QCOMPARE(robotsDirectives(robots), expected);
}

// QTEST_APPLESS_MAIN creates no application object; these checks call plain functions only.
QTEST_APPLESS_MAIN(TestRobotsRules)
#include "tst_robotsrules.moc"
