// The site window's table: what each row shows, what an edit changes in it
// and in the rows it shares values with, which edits cannot be applied, and
// the edit history.

#include "pagerules.h"
#include "siteaudit.h"
#include "sitefilter.h"
#include "sitemodel.h"
#include "sitereader.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace larkspire;
using namespace larkspire::sitewindow;

namespace {

// A page holding a title and a description (none when null).
QByteArray page(const char *title, const char *description, const char *robots = nullptr)
{
    QByteArray html = "<!DOCTYPE html>\n<html><head>\n";
    if (title)
        html += QByteArray("<title>") + title + "</title>\n";
    // Only a null pointer leaves the element out; an empty string still writes a description
    // element with empty content.
    if (description)
        html += QByteArray("<meta name=\"description\" content=\"") + description + "\">\n";
    if (robots)
        html += QByteArray("<meta name=\"robots\" content=\"") + robots + "\">\n";
    // The body stays empty, so no test built on these pages depends on body text or links.
    return html + "</head><body></body></html>\n";
}

// Titles search results show whole (30 to 60 characters, narrow enough).
const char *const kAlpha = "Alpha: the first page of the example site";
// kBeta and kGamma, like kAlpha, are 41 characters and differ from one another, so no row as read
// gets a title finding.
const char *const kBeta = "Beta: the second page of the example site";
const char *const kGamma = "Gamma: the third page of the example site";

// Both descriptions are around 80 characters, between the short and long thresholds the edit tests
// probe. Only sharing decides whether a row as read carries a description finding.
const char *const kGoodDescription = "A description long enough for a search result to show it whole, "
                                     "with words enough.";
const char *const kOtherDescription = "Another description that is long enough for a search result, "
                                      "and not the same.";

// Rows read from pages written into a folder, in the order given.
QList<SitePage> readPages(const QList<std::pair<QString, QByteArray>> &pages)
{
    // The folder and its files are removed when the function returns, so the audit must have read
    // every page before then. The rows returned hold only what was read.
    QTemporaryDir dir;
    QList<SitePage> rows;
    // The paths are collected in the order of the pairs. An audit row's index therefore points
    // back to its pair, and the row takes its short name, such as "a.html", from that pair rather
    // than from the order in which rows arrive.
    QStringList pagePaths;
    for (const auto &[name, bytes] : pages) {
        pagePaths << dir.filePath(name);
        QFile file(pagePaths.constLast());
        // A failed or short write ends the whole run, since every comparison after it would rest
        // on a missing page.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture page");
        // Closing flushes the bytes before the audit opens the file.
        file.close();
    }
    // Audited by the site layer as the window has it audit a site.
    site::auditPages(pagePaths, readingOptions(dir.path()),
                     [&](site::AuditRow &&row) { rows.append(sitePageOf(std::move(row), pages[row.index].first)); });
    return rows;
}

// Row a alone holds kGoodDescription, while b and c share kOtherDescription. As read, b and c each
// carry description-duplicate and a carries no code.
QList<SitePage> threePages()
{
    return readPages({{QStringLiteral("a.html"), page(kAlpha, kGoodDescription)},
                      {QStringLiteral("b.html"), page(kBeta, kOtherDescription)},
                      {QStringLiteral("c.html"), page(kGamma, kOtherDescription)}});
}

// The codes come from CodesRole on the findings column as a list of code names; an empty list is a
// row without findings.
QStringList codes(const SiteModel &model, int row)
{
    return model.index(row, SiteModel::FindingsColumn).data(SiteModel::CodesRole).toStringList();
}

// A page whose head holds only a title and a canonical link.
QByteArray canonicalPage(const char *title, const QString &canonical)
{
    return QByteArray("<!DOCTYPE html>\n<html><head>\n<title>") + title + "</title>\n<link rel=\"canonical\" href=\"" +
           canonical.toUtf8() + "\">\n</head><body></body></html>\n";
}

// 'x' is one UTF-16 unit, so longText(255) is exactly 255 characters for the limit checks.
QString longText(int length)
{
    return QString(length, QLatin1Char('x'));
}

} // namespace

class TestSiteModel : public QObject
{
    Q_OBJECT

private slots:
    void rowsShowWhatPagesHold();
    void passesTheModelTester();
    void findingOfANewValueNamesNoLine();
    void editChangesFindings_data();
    void editChangesFindings();
    void cellChecks_data();
    void cellChecks();
    void undoAndRedo_data();
    void undoAndRedo();
    void filters_data();
    void filters();
    void shownInResult_data();
    void shownInResult();
    void rootPageNamingTheSharedFolder_data();
    void rootPageNamingTheSharedFolder();
};

void TestSiteModel::rowsShowWhatPagesHold()
{
    // A model used alone, with no filter and no undo stack, shows rows in the order setPages
    // received them.
    SiteModel model;
    model.setPages(threePages());
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(0, SiteModel::PageColumn).data().toString(), QStringLiteral("a.html"));
    QCOMPARE(model.index(0, SiteModel::TitleColumn).data().toString(), QLatin1String(kAlpha));
    QCOMPARE(model.index(1, SiteModel::DescriptionColumn).data().toString(), QLatin1String(kOtherDescription));
    // Row a has no robots element and no canonical link, so its cell reads "yes".
    QCOMPARE(model.index(0, SiteModel::IndexableColumn).data().toString(), QStringLiteral("yes"));
    // b and c share their description: each names the other in its finding.
    QCOMPARE(codes(model, 0), QStringList());
    QCOMPARE(codes(model, 1), QStringList{QStringLiteral("description-duplicate")});
    // Row 1 is b. The one other page holding its text is c, so c is named as the first.
    QCOMPARE(model.page(1).findings.value(0).text,
             QStringLiteral("description: the same as on 1 other page (first: c.html)"));
    QCOMPARE(model.page(1).findings.value(0).line, 4);
    QVERIFY(model.index(1, SiteModel::FindingsColumn)
                .data(Qt::ToolTipRole)
                .toString()
                .contains(QStringLiteral("line 4: description: the same as on 1 other page")));
    // Counts are per page, not per finding: b and c hold the code once each, giving 2. A code no
    // page holds is absent from the map rather than present with 0.
    QCOMPARE(model.codeCounts(), (QMap<QString, int>{{QStringLiteral("description-duplicate"), 2}}));

    // Titles and descriptions sort by the width their bars show: the
    // audit's for a value as read, measured again for an edit.
    const auto sortsAsShown = [&](int column) {
        // Row 0 is a. SortRole carries a width as a double, and MeasureRole carries a Measure
        // whose width must be the same positive number.
        const QModelIndex cell = model.index(0, column);
        const double width = cell.data(SiteModel::SortRole).toDouble();
        return width > 0 && width == cell.data(SiteModel::MeasureRole).value<Measure>().width;
    };
    QVERIFY(sortsAsShown(SiteModel::TitleColumn));
    QVERIFY(sortsAsShown(SiteModel::DescriptionColumn));
    // After the edit the title is "Alpha", five characters. Its sort value must follow the new
    // measure rather than keep the audit's.
    QVERIFY(model.setData(model.index(0, SiteModel::TitleColumn), QStringLiteral("Alpha")));
    QVERIFY(sortsAsShown(SiteModel::TitleColumn));
}

void TestSiteModel::findingOfANewValueNamesNoLine()
{
    SiteModel model;
    // With a null description, the page holds no description element for an edit to point at.
    model.setPages(readPages({{QStringLiteral("a.html"), page(kAlpha, nullptr)}}));
    // "Too short" is 9 characters, under the 70 the finding names. setData still accepts it, and
    // the row gets description-short.
    QVERIFY(model.setData(model.index(0, SiteModel::DescriptionColumn), QStringLiteral("Too short")));
    // The page holds no description element yet: the finding has no line to name.
    QCOMPARE(model.index(0, SiteModel::FindingsColumn).data(Qt::ToolTipRole).toString(),
             QStringLiteral("description: 9 characters long; shorter than 70 says little in search results "
                            "[description-short]"));
}

void TestSiteModel::passesTheModelTester()
{
    SiteModel model;
    SiteFilter filter;
    filter.setSourceModel(&model);
    // Both testers are attached before any rows arrive. Every reset, insertion and data change
    // that follows, in the source and through the filter, is checked, and QtTest mode turns a
    // broken rule into a failure here.
    QAbstractItemModelTester sourceTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester filterTester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QUndoStack undo;
    // The stack is set before the pages so the edit below becomes a command that undo() can
    // reverse.
    model.setUndoStack(&undo);
    model.setPages(threePages());
    // Sorting makes the filter map rows, so the edit below must reorder the sorted view without
    // breaking the testers' checks.
    filter.sort(SiteModel::DescriptionColumn);
    // c takes a's description: a and c now share it and b shares with no page, so the duplicate
    // filter keeps exactly two rows.
    QVERIFY(model.setData(model.index(2, SiteModel::DescriptionColumn), QLatin1String(kGoodDescription)));
    filter.setCode(QStringLiteral("description-duplicate"));
    QCOMPARE(filter.rowCount(), 2);
    // The undo gives c back kOtherDescription, so b and c share again. With the code filter still
    // set, the text "gamma" narrows that to c.
    undo.undo();
    filter.setText(QStringLiteral("gamma"));
    QCOMPARE(filter.rowCount(), 1);
    // An empty list empties the model and the filter, which the testers also check.
    model.setPages({});
    QCOMPARE(filter.rowCount(), 0);
}

void TestSiteModel::editChangesFindings_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    // The codes of rows a, b and c afterwards.
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<QStringList>("c");
    QTest::addColumn<QString>("indexable"); // of the edited row

    const QString dup = QStringLiteral("description-duplicate");
    const QStringList none;
    // "Short." is 6 characters. Only a is touched, so b and c still share and keep their code.
    QTest::newRow("description too short")
        << 0 << int(SiteModel::DescriptionColumn) << QStringLiteral("Short.")
        << QStringList{QStringLiteral("description-short")} << QStringList{dup} << QStringList{dup} << "yes";
    // Narrow letters: longer than a result shows, not wider; wide ones the other way round
    // (70 W at 14 px are 925 px).
    QTest::newRow("description too long")
        << 0 << int(SiteModel::DescriptionColumn) << QString(161, u'i')
        << QStringList{QStringLiteral("description-long")} << QStringList{dup} << QStringList{dup} << "yes";
    QTest::newRow("description too wide")
        << 0 << int(SiteModel::DescriptionColumn) << QString(70, u'W')
        << QStringList{QStringLiteral("description-wide")} << QStringList{dup} << QStringList{dup} << "yes";
    // c gets a text of its own, which leaves b with no page sharing its description. Both codes go
    // at once, not only the edited row's.
    QTest::newRow("no longer shared") << 2 << int(SiteModel::DescriptionColumn)
                                      << QStringLiteral("Gamma's own description, long enough to be shown well in "
                                                        "search results.")
                                      << none << none << none << "yes";
    // a takes the text b and c share, so one edit gives all three rows the code.
    QTest::newRow("now shared by all three")
        << 0 << int(SiteModel::DescriptionColumn) << QString::fromLatin1(kOtherDescription) << QStringList{dup}
        << QStringList{dup} << QStringList{dup} << "yes";
    // The value has two leading spaces and one trailing space. It equals kOtherDescription only
    // once runs of spaces collapse and the ends are trimmed.
    QTest::newRow("shared when spaces collapse")
        << 0 << int(SiteModel::DescriptionColumn) << QStringLiteral("  ") + QLatin1String(kOtherDescription) + " "
        << QStringList{dup} << QStringList{dup} << QStringList{dup} << "yes";
    // b's title becomes a's, so a and b both get title-duplicate. b keeps its
    // description-duplicate with c, listed after the title's code.
    QTest::newRow("titles shared") << 1 << int(SiteModel::TitleColumn) << QString::fromLatin1(kAlpha)
                                   << QStringList{QStringLiteral("title-duplicate")}
                                   << QStringList{QStringLiteral("title-duplicate"), dup} << QStringList{dup} << "yes";
    // A title of one space counts as empty, not as a one-character title that is too short.
    QTest::newRow("empty title") << 0 << int(SiteModel::TitleColumn) << QStringLiteral(" ")
                                 << QStringList{QStringLiteral("title-empty")} << QStringList{dup} << QStringList{dup}
                                 << "yes";
    // The title's rules as the audit runs them: narrow letters longer than a
    // result shows, wide ones wider (40 W at 20 px are over 580 px), and
    // both at once in the audit's order.
    QTest::newRow("title too long") << 0 << int(SiteModel::TitleColumn) << QString(61, u'i')
                                    << QStringList{QStringLiteral("title-long")} << QStringList{dup} << QStringList{dup}
                                    << "yes";
    // 40 W are fewer than the 61 characters of the long rows, so only the width rule fires.
    QTest::newRow("title too wide") << 0 << int(SiteModel::TitleColumn) << QString(40, u'W')
                                    << QStringList{QStringLiteral("title-wide")} << QStringList{dup} << QStringList{dup}
                                    << "yes";
    // Codes compare as an ordered list, so title-long must come before title-wide.
    QTest::newRow("title too long and wide") << 0 << int(SiteModel::TitleColumn) << QString(61, u'W')
                                             << QStringList{QStringLiteral("title-long"), QStringLiteral("title-wide")}
                                             << QStringList{dup} << QStringList{dup} << "yes";
    // "Alpha" is 5 characters, so title-short is a's only code.
    QTest::newRow("title too short") << 0 << int(SiteModel::TitleColumn) << QStringLiteral("Alpha")
                                     << QStringList{QStringLiteral("title-short")} << QStringList{dup}
                                     << QStringList{dup} << "yes";
    // A page that may not be indexed shares nothing with the others.
    QTest::newRow("noindex leaves the shared") << 2 << int(SiteModel::RobotsColumn) << QStringLiteral("noindex, follow")
                                               << none << none << QStringList{QStringLiteral("robots-noindex")} << "no";
    // An empty cell puts the page's own value back, as in a values file.
    QTest::newRow("empty cell is the page's own")
        << 1 << int(SiteModel::DescriptionColumn) << QString() << none << QStringList{dup} << QStringList{dup} << "yes";
}

void TestSiteModel::editChangesFindings()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, value);
    SiteModel model;
    // Each data row starts from freshly read pages, so edits do not carry from one row to the
    // next.
    model.setPages(threePages());
    // setData accepts every value here, including the ones that raise findings.
    QVERIFY(model.setData(model.index(row, column), value));
    QTEST(codes(model, 0), "a");
    QTEST(codes(model, 1), "b");
    QTEST(codes(model, 2), "c");
    // "no" appears only for the noindex row. There c leaves the shared description, and b loses
    // its code with it.
    QTEST(model.index(row, SiteModel::IndexableColumn).data().toString(), "indexable");
    // EditedRole is true after a value that differs from the page's own. It is false for the empty
    // value, which puts b's description as read back.
    QCOMPARE(model.index(row, SiteModel::PageColumn).data(SiteModel::EditedRole).toBool(), !value.isEmpty());
}

void TestSiteModel::cellChecks_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("problem"); // a part of it; empty: none

    // 255 characters pass with no problem, so the limit is inclusive and 256 is the first length
    // refused.
    QTest::newRow("description at its limit") << int(SiteModel::DescriptionColumn) << longText(255) << QString();
    // 256 x are one past the limit. The next row reaches 256 with 254 characters and one line
    // break.
    QTest::newRow("description past its limit")
        << int(SiteModel::DescriptionColumn) << longText(256) << QStringLiteral("256 characters long");
    // A line break counts two, as in the boxes and the values file.
    QTest::newRow("line break counts two") << int(SiteModel::DescriptionColumn) << longText(254) + QLatin1Char('\n')
                                           << QStringLiteral("256 characters long");
    // U+D800 is a high surrogate with no low half after it, so the string holds a broken
    // character.
    QTest::newRow("broken character") << int(SiteModel::TitleColumn) << QStringLiteral("a") + QChar(0xD800)
                                      << QStringLiteral("broken character");
    // The emoji is a surrogate pair in UTF-16 and counts as one whole character, so there is no
    // problem.
    QTest::newRow("emoji is whole") << int(SiteModel::TitleColumn) << QStringLiteral("Cake \U0001F370") << QString();
}

void TestSiteModel::cellChecks()
{
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(QString, problem);
    SiteModel model;
    model.setPages(threePages());
    // setData returns true even for a value that cannot be applied. The problem is recorded on the
    // cell instead of refusing the edit.
    QVERIFY(model.setData(model.index(0, column), value));
    const QString shown = model.index(0, column).data(SiteModel::ProblemRole).toString();
    if (problem.isEmpty()) {
        QCOMPARE(shown, QString());
        // problemCells counts over the whole model; with one edited cell it is 0 or 1.
        QCOMPARE(model.problemCells(), 0);
    } else {
        QVERIFY2(shown.contains(problem), qPrintable(shown));
        QCOMPARE(model.problemCells(), 1);
        // The tooltip repeats the problem, so it can be read without the problem role.
        QVERIFY(model.index(0, column).data(Qt::ToolTipRole).toString().contains(problem));
    }
    // The value is kept as typed either way, to be mended.
    QCOMPARE(model.index(0, column).data(Qt::EditRole).toString(), value);
}

void TestSiteModel::undoAndRedo_data()
{
    QTest::addColumn<int>("undos");
    QTest::addColumn<int>("redos");
    QTest::addColumn<QStringList>("titles"); // of a, b, c afterwards
    QTest::addColumn<int>("edited");         // rows

    // The steps: a's title "One", b's title "Two", then a's title "Three".
    const QString alpha = QString::fromLatin1(kAlpha);
    const QString beta = QString::fromLatin1(kBeta);
    const QString gamma = QString::fromLatin1(kGamma);
    // The third step replaced a's "One" with "Three". Rows a and b are edited.
    QTest::newRow("nothing undone") << 0 << 0 << QStringList{QStringLiteral("Three"), QStringLiteral("Two"), gamma}
                                    << 2;
    // One undo reverts only the last step, so a goes back to "One".
    QTest::newRow("last undone") << 1 << 0 << QStringList{QStringLiteral("One"), QStringLiteral("Two"), gamma} << 2;
    // Three undos go past the first edit, so every title is the page's own and no row counts as
    // edited.
    QTest::newRow("all undone") << 3 << 0 << QStringList{alpha, beta, gamma} << 0;
    // Two redos after three undos replay the first two steps in order; "Three" stays undone.
    QTest::newRow("undone and redone") << 3 << 2 << QStringList{QStringLiteral("One"), QStringLiteral("Two"), gamma}
                                       << 2;
}

void TestSiteModel::undoAndRedo()
{
    QFETCH(int, undos);
    QFETCH(int, redos);
    QFETCH(QStringList, titles);
    SiteModel model;
    QUndoStack undo;
    // Edits become undo commands only when a stack is set, which happens here before the pages
    // load.
    model.setUndoStack(&undo);
    model.setPages(threePages());
    QVERIFY(model.setData(model.index(0, SiteModel::TitleColumn), QStringLiteral("One")));
    QVERIFY(model.setData(model.index(1, SiteModel::TitleColumn), QStringLiteral("Two")));
    QVERIFY(model.setData(model.index(0, SiteModel::TitleColumn), QStringLiteral("Three")));
    // The undo text names the field and the page of the last command by its short name.
    QCOMPARE(undo.undoText(), QStringLiteral("Edit title of a.html"));
    for (int i = 0; i < undos; ++i)
        undo.undo();
    for (int i = 0; i < redos; ++i)
        undo.redo();
    // For each row the title shown is checked. edited() is then compared against index 0 of read,
    // which is taken here as the title read from the page.
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(model.index(row, SiteModel::TitleColumn).data().toString(), titles[row]);
        // A row back at the page's own values is no longer marked.
        QCOMPARE(model.page(row).edited(), titles[row] != model.page(row).read[0]);
    }
    // editedRows counts rows, not edits: a's two title edits count as one row.
    QTEST(model.editedRows(), "edited");
}

void TestSiteModel::filters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("pages");

    // With neither text nor code set, every row is shown in page order because of the sort.
    QTest::newRow("everything") << QString() << QString()
                                << QStringList{QStringLiteral("a.html"), QStringLiteral("b.html"),
                                               QStringLiteral("c.html")};
    // The text match ignores case, so "gAMMA" finds Gamma's title.
    QTest::newRow("by title, any case") << QStringLiteral("gAMMA") << QString()
                                        << QStringList{QStringLiteral("c.html")};
    // "Another" starts kOtherDescription, which b and c share.
    QTest::newRow("by description") << QStringLiteral("Another") << QString()
                                    << QStringList{QStringLiteral("b.html"), QStringLiteral("c.html")};
    // The text also matches part of the page path.
    QTest::newRow("by path") << QStringLiteral("a.htm") << QString() << QStringList{QStringLiteral("a.html")};
    // a is missing because filters() gave it 300 x characters, so it no longer shares with b and
    // c.
    QTest::newRow("by code") << QString() << QStringLiteral("description-duplicate")
                             << QStringList{QStringLiteral("b.html"), QStringLiteral("c.html")};
    // Text and code must both match: "beta" narrows the two duplicates to b.
    QTest::newRow("text and code") << QStringLiteral("beta") << QStringLiteral("description-duplicate")
                                   << QStringList{QStringLiteral("b.html")};
    // The special code for edited rows keeps only a, the one row set in filters().
    QTest::newRow("edited rows") << QString() << SiteFilter::kEditedRows << QStringList{QStringLiteral("a.html")};
    // a's 300 characters are past the 255 limit, which makes a the only row with a cell that
    // cannot be applied.
    QTest::newRow("cells that cannot be applied")
        << QString() << SiteFilter::kProblemRows << QStringList{QStringLiteral("a.html")};
}

void TestSiteModel::filters()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    SiteModel model;
    model.setPages(threePages());
    // One edit gives a both an edit mark and a problem cell, which the last two data rows rely on.
    QVERIFY(model.setData(model.index(0, SiteModel::DescriptionColumn), longText(300)));
    SiteFilter filter;
    filter.setSourceModel(&model);
    // Sorting by path gives the fixed order a, b, c for the comparison.
    filter.sort(SiteModel::PageColumn);
    filter.setText(text);
    filter.setCode(code);
    QStringList shown;
    for (int row = 0; row < filter.rowCount(); ++row)
        shown << filter.index(row, SiteModel::PageColumn).data().toString();
    QTEST(shown, "pages");
}

void TestSiteModel::shownInResult_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");

    // U+2026 is the one-character ellipsis that ends a cut text.
    const QString ellipsis(QChar(0x2026));
    // "Home" is narrow enough to be shown as it stands.
    QTest::newRow("title that fits") << int(SiteModel::TitleColumn) << QStringLiteral("Home") << QStringLiteral("Home");
    // 29 W at 20 px (547.4 px) and the ellipsis (20 px) fit in 580 px; 30 W do not.
    QTest::newRow("title too wide") << int(SiteModel::TitleColumn) << QString(31, u'W') << QString(29, u'W') + ellipsis;
    // The carriage return, the line feed and the double spaces collapse to single spaces, and the
    // spaces at both ends go.
    QTest::newRow("spaces and line breaks collapse")
        << int(SiteModel::DescriptionColumn) << QStringLiteral(" Fresh\r\n  bread ") << QStringLiteral("Fresh bread");
    // 68 W at 14 px (899.6 px) and the ellipsis (14 px) fit in 920 px.
    QTest::newRow("description too wide")
        << int(SiteModel::DescriptionColumn) << QString(80, u'W') << QString(68, u'W') + ellipsis;
}

void TestSiteModel::shownInResult()
{
    QFETCH(int, column);
    QFETCH(QString, value);
    // fieldOf maps a column to its field and is dereferenced, so only columns that name a field,
    // here title and description, are passed.
    QTEST(larkspire::sitewindow::shownInResult(*SiteModel::fieldOf(column), value), "shown");
}

// Without a base URL, the root page whose canonical names the folder the
// other pages show the site at names itself, in the window as in --audit;
// another folder is another page.
void TestSiteModel::rootPageNamingTheSharedFolder_data()
{
    QTest::addColumn<QString>("root"); // index.html's canonical
    QTest::addColumn<QString>("indexable");
    QTest::newRow("the folder the others share") << "https://ex.example/3.11/"
                                                 << "yes";
    QTest::newRow("its index page") << "https://ex.example/3.11/index.html"
                                    << "yes";
    // /3.10/ is a folder no other page uses, so index.html names another page and is not
    // indexable.
    QTest::newRow("another folder") << "https://ex.example/3.10/"
                                    << "no";
}

void TestSiteModel::rootPageNamingTheSharedFolder()
{
    QFETCH(QString, root);
    QFETCH(QString, indexable);
    SiteModel model;
    // index.html comes first, so it is row 0; no base URL is given.
    model.setPages(readPages({{QStringLiteral("index.html"), canonicalPage(kAlpha, root)},
                              {QStringLiteral("a.html"), canonicalPage(kBeta, "https://ex.example/3.11/a.html")},
                              {QStringLiteral("b.html"), canonicalPage(kGamma, "https://ex.example/3.11/b.html")}}));
    QCOMPARE(model.index(0, SiteModel::IndexableColumn).data().toString(), indexable);
    // a.html names its own address and stays indexable in every case.
    QCOMPARE(model.index(1, SiteModel::IndexableColumn).data().toString(), QStringLiteral("yes"));
    // The tooltip gives "canonicalised" as the reason only when the page names another.
    if (indexable == QLatin1String("no"))
        QCOMPARE(model.index(0, SiteModel::IndexableColumn).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("canonicalised"));
}

// QTEST_MAIN creates the application and runs each private slot, calling its _data slot first. The
// moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSiteModel)
#include "tst_sitemodel.moc"
