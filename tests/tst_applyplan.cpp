// What Apply covers, without a window: the pages with edits or every page,
// the pages in scope left out for a value the block would lack, an edited
// page's own META elements giving way, the preview's rows in full, and the
// scope remembered.

#include "applydialog.h"
#include "applyplan.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace larkspire::sitewindow;
namespace site = larkspire::site;

namespace {

// Three pages: one with its description edited, one with a description of
// its own and no edits, one with its title edited but no description.
struct Site
{
    // The page files live here and go away with the Site.
    QTemporaryDir dir;
    QList<SitePage> pages;

    // Each page's path is its bare name and its file the full path in the folder; the title read
    // is the name itself, so the preview can show it unchanged.
    Site()
    {
        for (const QString &name :
             {QStringLiteral("edited.html"), QStringLiteral("own.html"), QStringLiteral("bare.html")}) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::WriteOnly))
                file.write("<!DOCTYPE html><title>t</title>");
            SitePage page;
            page.path = name;
            page.file = dir.filePath(name);
            page.read[size_t(EditField::Title)] = name;
            pages << page;
        }
        // Row 0 has a description read and edited, row 1 a description read but no edits, row 2 a
        // title edit and no description at all.
        pages[0].read[size_t(EditField::Description)] = QStringLiteral("Old words");
        pages[0].edits[size_t(EditField::Description)] = QStringLiteral("New words");
        pages[1].read[size_t(EditField::Description)] = QStringLiteral("Its own words");
        pages[2].edits[size_t(EditField::Title)] = QStringLiteral("A new title");
    }
};

// Only the first two values are set; the rest stay empty or false, and scope() puts its own
// company in place of the first.
const SiteDefaults kDefaults{QStringLiteral("Acme"), QStringLiteral("a, b"), {}, {}, false, {}, false};

} // namespace

class TestApplyPlan : public QObject
{
    Q_OBJECT

private slots:
    // Any settings the scope test stores land in Qt's test locations rather than the user's.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void scope_data();
    void scope();
    void previewShowsEachValueAndWhy();
    void scopeIsRemembered();
};

void TestApplyPlan::scope_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QList<int>>("written");   // rows requested
    QTest::addColumn<QList<int>>("replacing"); // of those, whose own META elements give way
    QTest::addColumn<QStringList>("lacking");  // "row: values"

    // Edited takes only rows with edits: row 0, whose own META elements give way, and row 2, left
    // out for lacking a description; row 1 has no edits, so it is not in scope.
    QTest::newRow("the pages with edits")
        << int(ApplyScope::Edited) << "Acme" << QList<int>{0} << QList<int>{0} << QStringList{"2: description"};
    // Every adds row 1, written without replacing its own META elements because it has no edits.
    QTest::newRow("every page") << int(ApplyScope::Every) << "Acme" << QList<int>{0, 1} << QList<int>{0}
                                << QStringList{"2: description"};
    // With no company every row lacks one, and row 2 lists it before description.
    QTest::newRow("no company: nothing can be written")
        << int(ApplyScope::Every) << "" << QList<int>{} << QList<int>{}
        << QStringList{"0: company", "1: company", "2: company, description"};
}

void TestApplyPlan::scope()
{
    QFETCH(int, scope);
    QFETCH(QString, company);
    QFETCH(QList<int>, written);
    QFETCH(QList<int>, replacing);
    QFETCH(QStringList, lacking);
    Site site;
    SiteDefaults defaults = kDefaults;
    defaults.company = company;
    const ApplyPlan plan = planApply(site.pages, defaults, site.dir.path(), ApplyScope(scope));
    QCOMPARE(plan.problem, QString());
    QCOMPARE(plan.rows, written);
    QList<int> replaced;
    // Requests run parallel to rows: request r is for row plan.rows[r] and carries that page's
    // full file path.
    for (qsizetype r = 0; r < plan.requests.size(); ++r) {
        QCOMPARE(plan.requests[r].page.path, site.pages[plan.rows[r]].file);
        if (plan.requests[r].replaceExisting)
            replaced << plan.rows[r];
    }
    QCOMPARE(replaced, replacing);
    QStringList left;
    // Each lacking page becomes "row: value, value", e.g. "2: company, description".
    for (const LackingPage &page : plan.lacking)
        left << QStringLiteral("%1: %2").arg(page.row).arg(page.lacking.join(QStringLiteral(", ")));
    QCOMPARE(left, lacking);
}

// The run is built by hand: row 0 updated, row 2 left out for its description; the preview gives
// the written rows first, then the lacking ones.
void TestApplyPlan::previewShowsEachValueAndWhy()
{
    Site site;
    ApplyRun run;
    run.rows = {0};
    site::PageResult updated;
    updated.outcome = site::PageOutcome::Updated;
    run.results = {updated};
    run.lacking = {{2, {QStringLiteral("description")}}};
    const QList<PreviewRow> rows = previewRows(run, site.pages, kDefaults);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].path, QStringLiteral("edited.html"));
    QCOMPARE(rows[0].outcome, QStringLiteral("to update"));
    const QStringList first = rows[0].details.split(QLatin1Char('\n'));
    // A changed value reads "old → new", an unchanged one "as it is", and the company appears with
    // no comparison.
    QVERIFY2(first.contains(QString::fromUtf8("Description: \u201cOld words\u201d \u2192 \u201cNew words\u201d")),
             qPrintable(rows[0].details));
    QVERIFY(first.contains(QString::fromUtf8("Title: \u201cedited.html\u201d, as it is")));
    QVERIFY(first.contains(QString::fromUtf8("Company: \u201cAcme\u201d")));
    QCOMPARE(rows[1].row, 2);
    QCOMPARE(rows[1].outcome, QStringLiteral("left as it is: no description"));
    const QStringList second = rows[1].details.split(QLatin1Char('\n'));
    // A lacking row's details begin with its outcome line.
    QCOMPARE(second.value(0), rows[1].outcome);
    QVERIFY(second.contains(QString::fromUtf8("Title: \u201cbare.html\u201d \u2192 \u201cA new title\u201d")));
    QVERIFY(second.contains(QStringLiteral("Description: none, as it is")));
}

void TestApplyPlan::scopeIsRemembered()
{
    rememberScope(ApplyScope::Every);
    QCOMPARE(rememberedScope(), ApplyScope::Every);
    ApplyDialog dialog;
    dialog.setScope(rememberedScope());
    QCOMPARE(dialog.scope(), ApplyScope::Every);
    // Storing Edited afterwards shows the remembered scope follows the latest call, not just the
    // first.
    rememberScope(ApplyScope::Edited);
    QCOMPARE(rememberedScope(), ApplyScope::Edited);
}

QTEST_MAIN(TestApplyPlan)
#include "tst_applyplan.moc"
