// The patterns that fill titles and descriptions: placeholders, and the
// separators left out beside an empty one.

#include "textpattern.h"

#include <QTest>

using namespace larkspire::sitewindow;

// A data-driven test: filled_data builds rows of pattern, title, site and expected text, and
// QtTest runs filled once for each row.
class TestTextPattern : public QObject
{
    Q_OBJECT

private slots:
    void filled_data();
    void filled();
};

void TestTextPattern::filled_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("expected");

    QTest::newRow("both") << "{title} | {site}"
                          << "Widgets"
                          << "Acme"
                          << "Widgets | Acme";
    // Tracing "{title} | {site}" with an empty site: the " | " before {site} is dropped along with
    // the site, so the result is "Widgets" and not "Widgets | ".
    QTest::newRow("no company: no dangling separator") << "{title} | {site}"
                                                       << "Widgets"
                                                       << ""
                                                       << "Widgets";
    // A site made only of spaces must count as empty, so its separator is dropped just as in the
    // row above.
    QTest::newRow("company of spaces counts as none") << "{title} | {site}"
                                                      << "Widgets"
                                                      << "  "
                                                      << "Widgets";
    // When the first placeholder is empty, the ": " that follows it is dropped too, so no
    // separator is left at the start.
    QTest::newRow("empty first placeholder") << "{site}: {title}"
                                             << "Widgets"
                                             << ""
                                             << "Widgets";
    QTest::newRow("all empty gives nothing") << "{title} | {site}"
                                             << ""
                                             << ""
                                             << "";
    QTest::newRow("text before and after kept with their placeholders") << "About {title} (by {site})."
                                                                        << "Widgets"
                                                                        << "Acme"
                                                                        << "About Widgets (by Acme).";
    // "About " belongs to {title}. With the title empty, both "About " and " | " are dropped,
    // which leaves only "Acme".
    QTest::newRow("text at the start goes with the first placeholder") << "About {title} | {site}"
                                                                       << ""
                                                                       << "Acme"
                                                                       << "Acme";
    // The trailing "." belongs to {site}, so an empty site takes the period with it.
    QTest::newRow("text at the end goes with the last placeholder") << "{title} | {site}."
                                                                    << "Widgets"
                                                                    << ""
                                                                    << "Widgets";
    // With the middle {site} empty, its two separators collapse into one " | " between the two
    // titles.
    QTest::newRow("one separator between those kept") << "{title} | {site} | {title}"
                                                      << "Widgets"
                                                      << ""
                                                      << "Widgets | Widgets";
    // {author} is not a key in the map built in filled, so it stays as literal text after the
    // space.
    QTest::newRow("unknown braces are text") << "{title} {author}"
                                             << "Widgets"
                                             << ""
                                             << "Widgets {author}";
    QTest::newRow("no placeholder: fixed text") << "Our widgets"
                                                << ""
                                                << ""
                                                << "Our widgets";
    // Substitution makes a single pass: the title's own text "{site}" is kept as it is and is not
    // expanded into "Acme".
    QTest::newRow("a value naming a placeholder is not replaced again") << "{title} | {site}"
                                                                        << "{site}"
                                                                        << "Acme"
                                                                        << "{site} | Acme";
}

void TestTextPattern::filled()
{
    QFETCH(QString, pattern);
    QFETCH(QString, title);
    QFETCH(QString, site);
    QFETCH(QString, expected);
    // The keys include their braces, and only these two are known, which is why any other braced
    // word stays as text.
    QCOMPARE(fillPattern(pattern, {{QStringLiteral("{title}"), title}, {QStringLiteral("{site}"), site}}), expected);
}

QTEST_GUILESS_MAIN(TestTextPattern)
#include "tst_textpattern.moc"
