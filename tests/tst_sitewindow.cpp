// The site window on a real folder: reading it off the window's thread,
// edits over several rows, Apply's dry run and writes, and Undo Apply.

#include "applycontroller.h"
#include "applydialog.h"
#include "applyundo.h"
#include "codewords.h"
#include "commandline.h"
#include "csvtable.h"
#include "findingsfilter.h"
#include "pageaddress.h"
#include "pagefindings.h"
#include "pagevalues.h"
#include "resultpreview.h"
#include "scriptedplatform.h"
#include "sitefilter.h"
#include "sitelock.h"
#include "sitemodel.h"
#include "sitereader.h"
#include "sitewindow.h"
#include "tableedits.h"
#include "textwidth.h"
#include "undostore.h"
#include "valuesfile.h"
#include "windowplace.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace larkspire;
using namespace larkspire::sitewindow;

// Registers Answer with the meta-type system so it can be a QTest data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(larkspire::Answer)

namespace {

QByteArray page(const QByteArray &title, const QByteArray &description = {})
{
    QByteArray html = "<!DOCTYPE html>\n<html><head>\n<title>" + title + "</title>\n";
    // A null description leaves the element out, but an empty, non-null one still writes an
    // element with empty content.
    if (!description.isNull())
        html += "<meta name=\"description\" content=\"" + description + "\">\n";
    return html + "</head><body><p>Text</p></body></html>\n";
}

// A small site: two pages without a description and one in a folder.
struct Site
{
    // The folder and everything written into it are removed when the Site is destroyed at the end
    // of a test.
    QTemporaryDir dir;
    // These are the bytes each page started with, which tests compare files against to tell an
    // untouched page from a written one. A QMap iterates its keys sorted, which for these three is
    // the order of the window's rows: about, index, news/one.
    QMap<QString, QByteArray> pages{
        {QStringLiteral("about.html"), page("About us")},
        {QStringLiteral("index.html"), page("Home")},
        {QStringLiteral("news/one.html"), page("News one")},
    };

    Site()
    {
        // Later calls to write overwrite a file but not this map, so the map keeps the starting
        // bytes.
        for (auto it = pages.cbegin(); it != pages.cend(); ++it)
            write(it.key(), it.value());
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const
    {
        // Parent folders are made first, so names such as "news/one.html" can be written at once.
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        // The QFile closes when it leaves scope at the end of the call, so the bytes are on disk
        // before the site is read.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture page");
    }
    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        // A file that cannot be opened, whether missing or unreadable, reads as an empty array,
        // which differs from any page written here.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

int rowOf(SiteModel &model, const QString &path)
{
    // A linear search over the model's rows by relative path; it returns -1 when no row has that
    // path.
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.page(row).path == path)
            return row;
    }
    return -1;
}

// A page of the links fixture: its body holds the links.
QByteArray linkingPage(const QByteArray &title, const QByteArray &body)
{
    return "<!DOCTYPE html>\n<html><head>\n<title>" + title + "</title>\n</head><body>\n" + body + "\n</body></html>\n";
}

// The links fixture: index and ten more pages link to about (index twice,
// counted once), about and the first of the ten to index; about's link back
// names an anchor index lacks, and one a page that is not there. No page
// links to news/one.
void writeLinkedSite(Site &site)
{
    // Writes more/0.html to more/9.html, each linking to about.html. more/0.html also links to
    // "../", the folder index.html is served at.
    for (int i = 0; i < 10; ++i) {
        site.write(QStringLiteral("more/%1.html").arg(i),
                   linkingPage("More " + QByteArray::number(i),
                               i == 0 ? "<a href=\"../about.html\">a</a> <a href=\"../\">i</a>"
                                      : "<a href=\"../about.html\">a</a>"));
    }
    // One link is relative and one is from the root, but both name about.html, so index counts
    // once among about's links.
    site.write(QStringLiteral("index.html"),
               linkingPage("Home", "<a href=\"about.html\">About</a> <a href=\"/about.html\">Us</a>"));
    site.write(QStringLiteral("about.html"),
               linkingPage("About us", "<a href=\"index.html\">Home</a>\n<a href=\"index.html#team\">Team</a>\n"
                                       "<a href=\"news/gone.html\">Gone</a>"));
}

bool openSite(SiteWindow &window, const Site &site)
{
    // The spy exists before openFolder is called. wait runs the event loop until siteRead arrives
    // and returns false after ten seconds without it.
    QSignalSpy read(&window, &SiteWindow::siteRead);
    window.openFolder(site.dir.path());
    return read.wait(10000);
}

// Site defaults and one description for every page, so that Apply can run.
bool giveEveryPageValues(SiteWindow &window)
{
    // The defaults give the company "Acme" and the keywords "a, b". With a description on each
    // row, no page lacks any of the three values Apply needs.
    window.defaultsForm().setDefaults({QStringLiteral("Acme"), QStringLiteral("a, b"), {}, {}, false, {}});
    for (int row = 0; row < window.model().rowCount(); ++row) {
        // A refused setData makes the helper return false at once, leaving later rows unedited.
        if (!window.model().setData(window.model().index(row, SiteModel::DescriptionColumn),
                                    QStringLiteral("Shared words")))
            return false;
    }
    return true;
}

// The control of that accessible name, or null.
template<class Control> Control *named(QWidget &parent, const QString &name)
{
    // Searches every descendant of that type and returns the first whose accessible name matches
    // exactly.
    for (Control *control : parent.findChildren<Control *>()) {
        if (control->accessibleName() == name)
            return control;
    }
    return nullptr;
}

void selectRows(SiteWindow &window, const QList<int> &rows)
{
    QTableView &table = window.table();
    // Clearing first leaves only the rows given selected.
    table.clearSelection();
    for (const int row : rows) {
        // Row numbers are those of the table's own model, the filter. They match the model's rows
        // only while nothing is sorted or filtered.
        const QModelIndex index = table.model()->index(row, 0);
        // Select with Rows selects the whole row and adds to the selection instead of replacing
        // it.
        table.selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

} // namespace

class TestSiteWindow : public QObject
{
    Q_OBJECT

private slots:
    // In test mode QStandardPaths resolves to test locations, so what the window saves through it
    // does not reach the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void readsTheFolderOffTheWindowsThread();
    void stoppedReadKeepsThePagesRead_data();
    void stoppedReadKeepsThePagesRead();
    void previewKeepsThePanelsWidth_data();
    void previewKeepsThePanelsWidth();
    void canonicalLinksTellWhichPagesCanBeIndexed();
    void pagesWithoutValuesDoNotBlockApply();
    void editedValuesReplaceThePagesOwn();
    void undoBringsTheEditsBack();
    void descriptionPatternFillsEmptyDescriptions();
    void closingDuringApplyAsksToStopFirst_data();
    void closingDuringApplyAsksToStopFirst();
    void titlePatternAndReplace_data();
    void titlePatternAndReplace();
    void applyWritesTheEditedPageAndUndoPutsItBack();
    void applyWritesTheCanonicalAndSocialLinesOfTheDefaults();
    void undoLeavesAPageChangedSince();
    void undoGoesBackStepByStep();
    void pageChangedSinceReadIsLeftAlone();
    void pageThatCannotBeWrittenIsNamed();
    void applyAndUndoRefusedWhileAnotherRunWrites();
    void valuesSavedAndOpened();
    void valuesFileRefused_data();
    void valuesFileRefused();
    void pictureRefusedAsTheCommandLineRefusesIt_data();
    void pictureRefusedAsTheCommandLineRefusesIt();
    void crawlerRefusedAsTheCommandLineRefusesIt_data();
    void crawlerRefusedAsTheCommandLineRefusesIt();
    void sitemapAndCrawlerRemembered();
    void bothFrontEndsWriteTheSamePages_data();
    void bothFrontEndsWriteTheSamePages();
    void undoPutsBackTheSitemapAndRobotsTxt_data();
    void undoPutsBackTheSitemapAndRobotsTxt();
    void sitemapNotWrittenIsSaid_data();
    void sitemapNotWrittenIsSaid();
    void valuesFileReadAsGuardsItsPages();
    void valuesSavedOnlyOverAWritableFile();
    void missingFontIsSaid();
    void closingWithEditsAsks_data();
    void closingWithEditsAsks();
    void dialogsGoThroughThePlatform();
    void findingsNamedInWords();
    void everyControlIsNamed();
    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
    void editedRowStaysInView();
    void columnsFitTheFirstSize();
    void linksInCountsThePagesLinkingThere();
    void choosingALinkFindingSelectsItsPage();
    void robotsTxtBlocksWithABaseUrl_data();
    void robotsTxtBlocksWithABaseUrl();
    void siteFilesInTheSummary_data();
    void siteFilesInTheSummary();
};

void TestSiteWindow::readsTheFolderOffTheWindowsThread()
{
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    QCOMPARE(window.model().rowCount(), 3);
    // The three paths come in sorted order, so the page in the subfolder is third.
    QCOMPARE(window.model().page(2).path, QStringLiteral("news/one.html"));
    // The first row is current, and the preview shows it.
    QCOMPARE(window.preview().shownTitle(), QStringLiteral("About us"));
    QCOMPARE(window.preview().shownAddress(), QStringLiteral("about.html"));
    SiteDefaults defaults;
    // The base URL has no trailing slash, yet row 1, index.html, shows as the base with a slash,
    // the address of its folder.
    defaults.baseUrl = QStringLiteral("https://www.example.com/docs");
    window.defaultsForm().setDefaults(defaults);
    // Moving the current cell to row 1 makes the preview follow it.
    window.table().setCurrentIndex(window.table().model()->index(1, SiteModel::TitleColumn));
    QCOMPARE(window.preview().shownAddress(), QStringLiteral("https://www.example.com/docs/"));
}

void TestSiteWindow::stoppedReadKeepsThePagesRead_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("cancel button") << false;
    QTest::newRow("escape") << true;
}

void TestSiteWindow::stoppedReadKeepsThePagesRead()
{
    QFETCH(bool, escape);
    // Large enough that pages are handed over before the read ends.
    constexpr int kPages = 3000;
    QTemporaryDir dir;
    for (int i = 0; i < kPages; ++i) {
        // Names are zero-padded to four digits, p0000 to p2999, so they sort in number order.
        QFile file(dir.filePath(QStringLiteral("p%1.html").arg(i, 4, 10, QLatin1Char('0'))));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(page("Page " + QByteArray::number(i)));
    }
    ScriptedPlatform platform;
    SiteWindow window(platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The reader is a child of the window, found by type so its batch signal can be watched.
    auto *reader = window.findChild<SiteReader *>();
    QVERIFY(reader);
    QSignalSpy read(&window, &SiteWindow::siteRead);
    int rowsAtFirstBatch = -1;
    // The lambda runs on every batch. The guard makes only the first batch record the row count,
    // type into the defaults and stop the read.
    const QMetaObject::Connection first = connect(reader, &SiteReader::pagesRead, &window, [&] {
        if (rowsAtFirstBatch >= 0)
            return;
        rowsAtFirstBatch = window.model().rowCount();
        // Typed while the pages are read: kept when the read ends.
        SiteDefaults typed = window.defaultsForm().defaults();
        // Changing the defaults mid-read checks that the read's end does not reset what was typed.
        typed.company = QStringLiteral("Typed meanwhile");
        window.defaultsForm().setDefaults(typed);
        // Either way of stopping must end the read early. Escape goes to the window, and the
        // cancel button is found by its object name.
        if (escape)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            window.findChild<QPushButton *>(QStringLiteral("cancelWork"))->click();
    });
    window.openFolder(dir.path());
    // siteRead still comes after a stopped read, carrying the rows read so far.
    QVERIFY(read.wait(20000));
    // Disconnected so the second, full read below runs to its end.
    disconnect(first);
    // Rows were there before the read ended, and those read are kept.
    QVERIFY(rowsAtFirstBatch > 0);
    const int kept = window.model().rowCount();
    // At least the first batch is kept and fewer than all pages, which shows the stop cut the read
    // short.
    QVERIFY2(kept >= rowsAtFirstBatch && kept < kPages, qPrintable(QString::number(kept)));
    QCOMPARE(window.defaultsForm().defaults().company, QStringLiteral("Typed meanwhile"));
    const QLabel *summary = window.findChild<QLabel *>(QStringLiteral("siteSummary"));
    QVERIFY(summary);
    // The summary starts with the rows kept and the pages found, as in "Partial read: N of 3000
    // pages".
    QVERIFY2(summary->text().startsWith(QStringLiteral("Partial read: %1 of %2 pages").arg(kept).arg(kPages)),
             qPrintable(summary->text()));
    // The progress bar hides once the stopped read ends.
    QVERIFY(window.findChild<QProgressBar *>()->isHidden());

    // An edit made on the part read is kept when the site is read again, in full.
    QVERIFY(window.model().setData(window.model().index(0, SiteModel::TitleColumn), QStringLiteral("Edited")));
    // The path is kept because rows may move. The edited row is found again by path after the full
    // read.
    const QString editedPath = window.model().page(0).path;
    window.openFolder(dir.path());
    QVERIFY(read.wait(20000));
    // The full read lists all 3000 pages, and the summary no longer says Partial.
    QCOMPARE(window.model().rowCount(), kPages);
    QCOMPARE(window.model().page(rowOf(window.model(), editedPath)).text(EditField::Title), QStringLiteral("Edited"));
    QVERIFY2(!summary->text().contains(QStringLiteral("Partial")), qPrintable(summary->text()));
    QCOMPARE(window.defaultsForm().defaults().company, QStringLiteral("Typed meanwhile"));
}

void TestSiteWindow::previewKeepsThePanelsWidth_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<bool>("titleCut");
    QTest::addColumn<bool>("mobileTitleCut");
    QTest::addColumn<bool>("addressCut");
    QTest::addColumn<bool>("descriptionCut");

    // Twelve copies of a 52-character sentence make 624 characters, too long for any line of the
    // preview.
    const QByteArray words = QByteArray("Installing the widgets on every desk, step by step. ").repeated(12);
    // Twenty copies of a 20-character word make 400 characters with no space to break at.
    const QByteArray unbroken = QByteArray("Supercalifragilistic").repeated(20);
    // The 57-character title fits the desktop line but is cut on a phone. The short address and
    // description fit both.
    QTest::newRow("fits, cut on a phone")
        << QStringLiteral("long.html") << QByteArray("Installing the widgets on every office desk, step by step")
        << QByteArray("Short.") << false << true << false << false;
    // The folder and file name are made of twelve repeated parts, and the long words serve as
    // title and description, so every line is cut.
    QTest::newRow("many words") << QStringLiteral("installing/") + QStringLiteral("every-desk-").repeated(12) + ".html"
                                << words << words << true << true << true << true;
    // The file name is the first 200 characters of the unbroken word plus ".html", so the address
    // has nowhere to break.
    QTest::newRow("one unbroken word") << QString::fromLatin1(unbroken.left(200)) + ".html" << unbroken << unbroken
                                       << true << true << true << true;
}

void TestSiteWindow::previewKeepsThePanelsWidth()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, description);
    QFETCH(bool, titleCut);
    QFETCH(bool, mobileTitleCut);
    QFETCH(bool, addressCut);
    QFETCH(bool, descriptionCut);
    Site site;
    // The page is written beside the Site's three, so the table holds four rows.
    site.write(file, page(title, description));
    ScriptedPlatform platform;
    SiteWindow window(platform);
    // A fixed size gives the same room on every run.
    window.resize(900, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(openSite(window, site));
    // A layout request climbs one level of widgets at a time.
    const auto settle = [] {
        // Each pass delivers pending layout requests. A request may post another to the parent, so
        // ten passes let a change climb through nested widgets.
        for (int level = 0; level < 10; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    auto *splitter = window.findChild<QSplitter *>();
    QVERIFY(splitter);
    // The second pane holds the preview, as the width check below assumes. The sizes after
    // settling are kept as the reference.
    splitter->setSizes({700, 200});
    settle();
    const QList<int> sizes = splitter->sizes();
    const int windowWidth = window.width();
    const int row = rowOf(window.model(), file);
    // The source row is mapped through the filter, since the view shows the filter's rows.
    window.table().setCurrentIndex(window.filter().mapFromSource(window.model().index(row, SiteModel::TitleColumn)));
    settle();
    // Showing long text must neither move the splitter nor widen the window.
    QCOMPARE(splitter->sizes(), sizes);
    QCOMPARE(window.width(), windowWidth);
    QVERIFY(window.preview().width() <= sizes.at(1));

    const ResultPreview &preview = window.preview();
    // Compares whether the text ends with the ellipsis against the expectation, and prints the
    // text when it does not.
    const auto cut = [](const QString &shown, bool expected) {
        if (shown.endsWith(QChar(0x2026)) == expected)
            return true;
        qWarning("shown: %s", qPrintable(shown));
        return false;
    };
    QVERIFY(cut(preview.shownTitle(), titleCut));
    QVERIFY(cut(preview.shownTitle(ResultPreview::Mobile), mobileTitleCut));
    QVERIFY(cut(preview.shownAddress(), addressCut));
    // The mobile address is expected to be cut exactly when the desktop one is.
    QVERIFY(cut(preview.shownAddress(ResultPreview::Mobile), addressCut));
    QVERIFY(cut(preview.shownDescription(), descriptionCut));
    // A title that is not cut must appear exactly as the page holds it.
    if (!titleCut)
        QCOMPARE(preview.shownTitle(), QString::fromUtf8(title));
    // The description wraps in the narrow panel, every line of it shown.
    for (const QLabel *shown : preview.findChildren<QLabel *>()) {
        // A label shorter than its wrapped text would hide lines. heightForWidth gives the height
        // the text needs at the label's current width.
        if (shown->accessibleName().startsWith(QStringLiteral("Result description")))
            QVERIFY2(
                shown->height() >= shown->heightForWidth(shown->width()),
                qPrintable(QStringLiteral("%1 < %2").arg(shown->height()).arg(shown->heightForWidth(shown->width()))));
    }
}

// A page whose canonical link names itself (as a run with a base URL writes
// it) can be indexed; one naming another page cannot.
void TestSiteWindow::canonicalLinksTellWhichPagesCanBeIndexed()
{
    Site site;
    // The canonical link goes in just before "</head>", leaving the rest of page() as it is.
    const auto withCanonical = [](const QByteArray &title, const QByteArray &href) {
        return page(title).replace("</head>", "<link rel=\"canonical\" href=\"" + href + "\">\n</head>");
    };
    // The absolute address ends in about.html's own path, with no base URL set in the window.
    site.write(QStringLiteral("about.html"), withCanonical("About us", "https://www.example.com/docs/about.html"));
    // "../about.html" is read from news/, so it names about.html, another page.
    site.write(QStringLiteral("news/one.html"), withCanonical("News one", "../about.html"));
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    const SiteModel &model = window.model();
    QVERIFY(model.page(rowOf(window.model(), QStringLiteral("about.html"))).indexable);
    // index.html has no canonical link and stays indexable.
    QVERIFY(model.page(rowOf(window.model(), QStringLiteral("index.html"))).indexable);
    QVERIFY(!model.page(rowOf(window.model(), QStringLiteral("news/one.html"))).indexable);
}

// A page the block would lack a value for is left as it is and named, not
// blocking Apply; with nothing in scope to write, the status bar says why.
void TestSiteWindow::pagesWithoutValuesDoNotBlockApply()
{
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    // Right after the read nothing blocks Apply, though every page lacks values.
    QCOMPARE(window.applyBlocker(), QString());
    QVERIFY(window.applyAction().isEnabled());
    ApplyController &apply = window.applyController();
    // A dry run writes nothing. The spy is made before the call, and the result is the signal's
    // first argument, or an empty run on timeout.
    const auto dryRun = [&](ApplyScope scope) {
        QSignalSpy dry(&apply, &ApplyController::dryRunDone);
        apply.dryRun(false, scope);
        return dry.wait(10000) ? dry.takeFirst().at(0).value<ApplyRun>() : ApplyRun();
    };
    // Each lacking page appears as "path:field,field", with the fields in the order the run lists
    // them.
    const auto lacking = [&](const ApplyRun &run) {
        QStringList pages;
        for (const LackingPage &page : run.lacking)
            pages << window.model().page(page.row).path + u':' + page.lacking.join(u',');
        return pages;
    };
    // With no defaults and no edits, each page lacks all three values and none would be updated.
    ApplyRun run = dryRun(ApplyScope::Every);
    QCOMPARE(lacking(run),
             (QStringList{"about.html:company,description,keywords", "index.html:company,description,keywords",
                          "news/one.html:company,description,keywords"}));
    QCOMPARE(run.counts.updated, 0);
    // The reason for the status bar starts with the count of pages that cannot be written.
    QVERIFY(nothingToWrite(run, ApplyScope::Every).startsWith(QStringLiteral("Nothing can be written: 3 pages")));

    // The defaults fill company and keywords. Only row 1, index.html, gets a description.
    window.defaultsForm().setDefaults({QStringLiteral("Acme"), QStringLiteral("a, b"), {}, {}, false, {}});
    QVERIFY(window.model().setData(window.model().index(1, SiteModel::DescriptionColumn),
                                   QStringLiteral("A page's own words")));
    // The Edited scope takes only rows with edits, which here is row 1.
    run = dryRun(ApplyScope::Edited);
    QCOMPARE(run.rows, QList<int>{1});
    QCOMPARE(run.counts.updated, 1);
    QCOMPARE(lacking(run), QStringList());
    // The Every scope also writes only row 1 and lists the other two as lacking just the
    // description. With one page to write, there is no nothing-to-write text.
    run = dryRun(ApplyScope::Every);
    QCOMPARE(run.rows, QList<int>{1});
    QCOMPARE(lacking(run), (QStringList{"about.html:description", "news/one.html:description"}));
    QCOMPARE(nothingToWrite(run, ApplyScope::Every), QString());

    // A cell that cannot be written blocks Apply until it is mended.
    QVERIFY(window.model().setData(window.model().index(1, SiteModel::DescriptionColumn), QString(256, u'x')));
    // 256 characters are one past the description limit, so the cell cannot be written.
    QVERIFY(window.applyBlocker().contains(QStringLiteral("1 cells cannot be applied")));
    // Undoing the long edit puts back "A page's own words", and the blocker clears.
    window.undoStack().undo();
    QCOMPARE(window.applyBlocker(), QString());
}

// The pages with edits are written whatever they held: an edited description
// replaces the page's own Description element. Every page, without replacing,
// leaves a page's own element where no edit asks for it.
void TestSiteWindow::editedValuesReplaceThePagesOwn()
{
    Site site;
    // Both pages start with description elements of their own.
    site.write(QStringLiteral("about.html"), page("About us", "Old words about us"));
    site.write(QStringLiteral("index.html"), page("Home", "The home page's own words"));
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    window.defaultsForm().setDefaults({QStringLiteral("Acme"), QStringLiteral("a, b"), {}, {}, false, {}});
    const int about = rowOf(window.model(), QStringLiteral("about.html"));
    // Only about.html is edited; index.html keeps its element with no edit on it.
    QVERIFY(window.model().setData(window.model().index(about, SiteModel::DescriptionColumn),
                                   QStringLiteral("New words about us")));
    QSignalSpy applied(&window.applyController(), &ApplyController::applied);
    // writePages runs asynchronously, and applied carries the run once it ends.
    window.applyController().writePages(false);
    QVERIFY(applied.wait(10000));
    const ApplyRun run = applied.takeFirst().at(0).value<ApplyRun>();
    // index.html is not updated because it has no edit.
    QCOMPARE(run.counts.updated, 1);
    const QByteArray written = site.read(QStringLiteral("about.html"));
    // The new words replace the old ones instead of being added as a second element.
    QVERIFY2(written.contains("content=\"New words about us\"") && !written.contains("Old words"), written.constData());
    // index.html keeps its exact starting bytes.
    QCOMPARE(site.read(QStringLiteral("index.html")), page("Home", "The home page's own words"));

    QSignalSpy dry(&window.applyController(), &ApplyController::dryRunDone);
    // A dry run over every page, made after the write.
    window.applyController().dryRun(false, ApplyScope::Every);
    QVERIFY(dry.wait(10000));
    const ApplyRun every = dry.takeFirst().at(0).value<ApplyRun>();
    const int index = rowOf(window.model(), QStringLiteral("index.html"));
    for (const larkspire::site::PageResult &result : every.results) {
        // A result's index points into the run's rows, which give the model row. index.html's
        // result must be a Conflict, since it holds its own element and no edit asks to replace
        // it.
        if (every.rows.value(int(result.index)) == index)
            QCOMPARE(result.reason, larkspire::site::UntouchedReason::Conflict);
    }
}

// Undo Apply hands the step's edits back to the table, to be changed and
// applied again; the pages hold their earlier bytes.
void TestSiteWindow::undoBringsTheEditsBack()
{
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    window.defaultsForm().setDefaults({QStringLiteral("Acme"), QStringLiteral("a, b"), {}, {}, false, {}});
    // Two edits on index.html: a description and a title.
    const int index = rowOf(window.model(), QStringLiteral("index.html"));
    QVERIFY(window.model().setData(window.model().index(index, SiteModel::DescriptionColumn),
                                   QStringLiteral("The home page, applied and undone")));
    QVERIFY(window.model().setData(window.model().index(index, SiteModel::TitleColumn), QStringLiteral("Welcome")));
    // After a write the window reads the site again; siteRead marks the end of that read.
    QSignalSpy read(&window, &SiteWindow::siteRead);
    window.applyController().writePages(false);
    QVERIFY(read.wait(10000));
    // Once read again, the written values are what the page holds, so no row stays edited.
    QCOMPARE(window.model().editedRows(), 0);
    QVERIFY(site.read(QStringLiteral("index.html")) != site.pages.value(QStringLiteral("index.html")));

    // undoLast returns its outcome at once, while the read of the restored page ends later with
    // another siteRead.
    const UndoOutcome outcome = window.applyController().undoLast();
    QCOMPARE(outcome.restored.size(), 1);
    QVERIFY(read.wait(10000));
    QCOMPARE(site.read(QStringLiteral("index.html")), site.pages.value(QStringLiteral("index.html")));
    const SitePage &restored = window.model().page(rowOf(window.model(), QStringLiteral("index.html")));
    // The step's values come back as edits of the row, while read holds the restored page's own
    // title, "Home".
    QCOMPARE(restored.edits[size_t(EditField::Description)],
             std::optional<QString>(QStringLiteral("The home page, applied and undone")));
    QCOMPARE(restored.edits[size_t(EditField::Title)], std::optional<QString>(QStringLiteral("Welcome")));
    QCOMPARE(restored.read[size_t(EditField::Title)], std::optional<QString>(QStringLiteral("Home")));
    // The row counts as edited again, ready to be applied anew.
    QCOMPARE(window.model().editedRows(), 1);
}

// Every page without a description filled from a pattern in one undoable
// step; a separator beside an empty company is left out, and a page the
// pattern would leave empty keeps its own.
void TestSiteWindow::descriptionPatternFillsEmptyDescriptions()
{
    Site site;
    // about.html has a description, so it is not among the rows without one.
    site.write(QStringLiteral("about.html"), page("About us", "Our own words"));
    // news/one.html has no description, and its only paragraph holds a space.
    site.write(QStringLiteral("news/one.html"), "<!DOCTYPE html><title>News one</title><p> </p>");
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    TableEdits &edits = window.tableEdits();
    // The rows without a description are index.html and news/one.html.
    const QList<int> empty = edits.rowsWithoutDescription();
    QCOMPARE(empty.size(), 2);
    const int undoSteps = window.undoStack().count();
    // The pattern takes the page's first paragraph and the site's company; no company is set here.
    edits.applyDescriptionPattern(empty, QStringLiteral("{first paragraph} | {site}"));
    QCOMPARE(window.undoStack().count(), undoSteps + 1);
    const auto description = [&](const char *path) {
        return window.model()
            .page(rowOf(window.model(), QString::fromLatin1(path)))
            .edits[size_t(EditField::Description)];
    };
    // index.html's paragraph "Text" is kept, and the separator beside the empty company is
    // dropped.
    QCOMPARE(description("index.html"), std::optional<QString>(QStringLiteral("Text")));
    QCOMPARE(description("news/one.html"), std::nullopt); // no paragraph, no company: left as it is
    QCOMPARE(description("about.html"), std::nullopt);
    // The fill was one step, so one undo removes it from both rows.
    window.undoStack().undo();
    QCOMPARE(window.model().editedRows(), 0);
}

// Closing while Apply writes asks to stop the write first, never about the
// edits then; once the write has stopped and the site is read again, the
// edits' question counts the pages not written, and no result box stacks on it.
void TestSiteWindow::closingDuringApplyAsksToStopFirst_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("stop the write") << true;
    QTest::newRow("let it finish") << false;
}

void TestSiteWindow::closingDuringApplyAsksToStopFirst()
{
    QFETCH(bool, stop);
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    // Values for every page, so Apply has all three pages to write.
    QVERIFY(giveEveryPageValues(window));
    window.show();
    // The first answer goes to the stop question. Discard answers the edits question if it comes.
    platform.answers = {stop ? Answer::Yes : Answer::No, Answer::Discard};
    window.applyController().writePages(false);
    // close is refused while writing, after asking.
    QVERIFY(!window.close());
    // Only the write question is asked at this point; the edits question waits until the write has
    // stopped.
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages.first().style, MessageStyle::YesNo);
    QVERIFY(platform.messages.first().text.startsWith(QStringLiteral("The pages are being written")));
    // The window closes by itself once the write ends and the site is read again.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
    int unwritten = 0;
    // A page whose bytes still match the map was not written. Each comparison adds 1 for such a
    // page.
    for (auto it = site.pages.cbegin(); it != site.pages.cend(); ++it)
        unwritten += site.read(it.key()) == it.value();
    // Letting the write finish writes all three pages.
    if (!stop)
        QCOMPARE(unwritten, 0);
    // Only the edits question follows, with the pages still not written.
    const QStringList asked = platform.takeMessages();
    // The edits question comes only when some page was not written, and it counts them, for
    // example "2 pages have edits".
    QCOMPARE(asked.size(), unwritten > 0 ? 2 : 1);
    if (unwritten > 0)
        QVERIFY2(asked.at(1).contains(unwritten == 1 ? QStringLiteral("1 page has edits")
                                                     : QStringLiteral("%1 pages have edits").arg(unwritten)),
                 qPrintable(asked.at(1)));
    QCOMPARE(platform.unexpectedQuestions, 0);
}

void TestSiteWindow::titlePatternAndReplace_data()
{
    QTest::addColumn<QString>("pattern"); // empty: find "one", replace with "Two" in titles
    QTest::addColumn<QStringList>("titles");

    // With company Acme, the two selected rows become "About us | Acme" and "News one | Acme".
    // index.html, not selected, keeps "Home".
    QTest::newRow("title and site") << QStringLiteral("{title} | {site}")
                                    << QStringList{QStringLiteral("About us | Acme"), QStringLiteral("Home"),
                                                   QStringLiteral("News one | Acme")};
    // {path} puts each page's relative path in its title.
    QTest::newRow("path") << QStringLiteral("{path}")
                          << QStringList{QStringLiteral("about.html"), QStringLiteral("Home"),
                                         QStringLiteral("news/one.html")};
    // What a value holds is not read as a pattern again.
    QTest::newRow("braces kept") << QStringLiteral("{{title}}")
                                 << QStringList{QStringLiteral("{About us}"), QStringLiteral("Home"),
                                                QStringLiteral("{News one}")};
    // "News one" holds "one" in lower case and becomes "News Two"; "About us" has no "one".
    QTest::newRow("replace") << QString()
                             << QStringList{QStringLiteral("About us"), QStringLiteral("Home"),
                                            QStringLiteral("News Two")};
}

void TestSiteWindow::titlePatternAndReplace()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, titles);
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    // Company Acme is the {site} of the patterns; the other defaults stay empty.
    window.defaultsForm().setDefaults({QStringLiteral("Acme"), {}, {}, {}, false, {}});
    // Rows 0 and 2 are about.html and news/one.html. With no sort, the view's rows are the
    // model's.
    selectRows(window, {0, 2});
    if (pattern.isEmpty()) {
        // Case counts: "One" is not replaced where it is not selected or not written so.
        window.tableEdits().replaceIn(window.selectedRows(), EditField::Title, QStringLiteral("one"),
                                      QStringLiteral("Two"));
    } else {
        window.tableEdits().applyTitlePattern(window.selectedRows(), pattern);
    }
    for (int row = 0; row < 3; ++row)
        QCOMPARE(window.model().index(row, SiteModel::TitleColumn).data().toString(), titles[row]);
    // One step undoes the rows together.
    window.undoStack().undo();
    // One undo reverted both rows together, so row 0 is back to its own title.
    QCOMPARE(window.model().index(0, SiteModel::TitleColumn).data().toString(), QStringLiteral("About us"));
    QCOMPARE(window.model().index(2, SiteModel::TitleColumn).data().toString(), QStringLiteral("News one"));
}

void TestSiteWindow::applyWritesTheEditedPageAndUndoPutsItBack()
{
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    // Company and keywords come from the defaults, so each page needs only its description.
    window.defaultsForm().setDefaults({QStringLiteral("Acme"), QStringLiteral("a, b"), {}, {}, false, {}});
    const QList<QString> names{QStringLiteral("about.html"), QStringLiteral("index.html"),
                               QStringLiteral("news/one.html")};
    for (const QString &name : names)
        QVERIFY(window.model().setData(window.model().index(rowOf(window.model(), name), SiteModel::DescriptionColumn),
                                       QStringLiteral("Words for ") + name));
    // A title and a robots line of a row's own go in too.
    QVERIFY(window.model().setData(window.model().index(0, SiteModel::TitleColumn), QStringLiteral("About Acme & co")));
    // The ampersand in row 0's title must be written as "&amp;". Row 2, news/one.html, gets its
    // own robots value.
    QVERIFY(window.model().setData(window.model().index(2, SiteModel::RobotsColumn), QStringLiteral("noindex")));
    QSignalSpy dry(&window.applyController(), &ApplyController::dryRunDone);
    // dryRun without a scope. Three pages would be updated, and none is touched yet.
    window.applyController().dryRun(false);
    QVERIFY(dry.wait(10000));
    const auto dryRun = dry.takeFirst().at(0).value<ApplyRun>();
    QCOMPARE(dryRun.counts.updated, 3);
    QCOMPARE(site.read(QStringLiteral("about.html")), site.pages[QStringLiteral("about.html")]); // nothing written

    QSignalSpy applied(&window.applyController(), &ApplyController::applied);
    QSignalSpy readAgain(&window, &SiteWindow::siteRead);
    window.applyController().writePages(false);
    QVERIFY(applied.wait(10000));
    // Apply ends first; then the window reads the site again.
    QVERIFY(readAgain.wait(10000));
    for (const QString &name : names) {
        const QByteArray now = site.read(name);
        // The written element is named "Description", with a capital D, and holds the edit.
        QVERIFY2(now.contains("<meta name=\"Description\" content=\"Words for " + name.toUtf8() + "\">"),
                 now.constData());
    }
    QVERIFY(site.read(QStringLiteral("about.html")).contains("<title>About Acme &amp; co</title>"));
    QVERIFY(site.read(QStringLiteral("news/one.html")).contains("<meta name=\"Robots\" content=\"noindex\">"));
    // index.html has no robots edit, so its written robots element holds "All".
    QVERIFY(site.read(QStringLiteral("index.html")).contains("<meta name=\"Robots\" content=\"All\">"));
    // Read again, the edits are what the pages hold: nothing is left edited.
    QCOMPARE(window.model().editedRows(), 0);
    // Row 0 shows the value read back from the written page, not an edit.
    QCOMPARE(window.model().index(0, SiteModel::DescriptionColumn).data().toString(),
             QStringLiteral("Words for about.html"));

    // The undo is kept for the user alone, as one step naming each page
    // written, and the menu names it.
    const QString store = undoStoreFolder(site.dir.path());
    // Neither the group nor others may read the store folder.
    QCOMPARE(QFileInfo(store).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    const QList<UndoStep> steps = undoSteps(site.dir.path());
    QCOMPARE(steps.size(), 1);
    // One step names the three pages written and is marked Complete.
    QCOMPARE(steps[0].pages, 3);
    QCOMPARE(steps[0].state, StepState::Complete);
    QVERIFY(window.undoApplyAction().isEnabled());
    // The Undo Apply menu text ends with the page count and an ellipsis.
    QVERIFY2(window.undoApplyAction().text().endsWith(QStringLiteral(", 3 pages…")),
             qPrintable(window.undoApplyAction().text()));

    QSignalSpy readAfterUndo(&window, &SiteWindow::siteRead);
    const UndoOutcome outcome = window.applyController().undoLast();
    // All three pages come back, and none changed since the write.
    QCOMPARE(outcome.restored.size(), 3);
    QCOMPARE(outcome.changedSince, QStringList());
    for (const QString &name : names)
        QCOMPARE(site.read(name), site.pages[name]);
    // The step's file leaves the store once undone.
    QVERIFY(!QFileInfo::exists(QDir(store).filePath(steps[0].name)));
    QVERIFY(readAfterUndo.wait(10000));
    // With no step left, the action is disabled.
    QVERIFY(!window.undoApplyAction().isEnabled());
}

// The base URL, social lines and picture of the site defaults reach the
// pages as --base-url, --social and --image do.
void TestSiteWindow::applyWritesTheCanonicalAndSocialLinesOfTheDefaults()
{
    Site site;
    // The picture is a file in the site folder, named relative to it.
    site.write(QStringLiteral("pictures/logo.png"), "PNG");
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    // The fields are: company, keywords, an empty third field, the base URL without a trailing
    // slash, the social lines switched on, and the picture.
    window.defaultsForm().setDefaults({QStringLiteral("Acme"),
                                       QStringLiteral("a, b"),
                                       {},
                                       QStringLiteral("https://www.example.com/docs"),
                                       true,
                                       QStringLiteral("pictures/logo.png")});
    const int row = rowOf(window.model(), QStringLiteral("news/one.html"));
    for (int r = 0; r < window.model().rowCount(); ++r)
        QVERIFY(window.model().setData(window.model().index(r, SiteModel::DescriptionColumn), QStringLiteral("Words")));
    QSignalSpy applied(&window.applyController(), &ApplyController::applied);
    QSignalSpy readAgain(&window, &SiteWindow::siteRead);
    window.applyController().writePages(false);
    QVERIFY(applied.wait(10000));
    QVERIFY(readAgain.wait(10000));
    const QByteArray news = site.read(QStringLiteral("news/one.html"));
    // The canonical is the base URL, a slash and the page's path; og:url repeats it.
    QVERIFY2(news.contains("<link rel=\"canonical\" href=\"https://www.example.com/docs/news/one.html\">"),
             news.constData());
    QVERIFY(news.contains("<meta property=\"og:url\" content=\"https://www.example.com/docs/news/one.html\">"));
    // The picture's path is resolved against the base URL in the same way.
    QVERIFY(news.contains("<meta property=\"og:image\" content=\"https://www.example.com/docs/pictures/logo.png\">"));
    // index.html's canonical is its folder's address, ending in a slash.
    QVERIFY(site.read(QStringLiteral("index.html"))
                .contains("<link rel=\"canonical\" href=\"https://www.example.com/docs/\">"));
    // A page whose canonical names itself stays indexable after the write.
    QVERIFY(window.model().page(row).indexable);
}

void TestSiteWindow::undoLeavesAPageChangedSince()
{
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    QVERIFY(giveEveryPageValues(window));
    QSignalSpy applied(&window.applyController(), &ApplyController::applied);
    QSignalSpy readAgain(&window, &SiteWindow::siteRead);
    window.applyController().writePages(false);
    QVERIFY(applied.wait(10000));
    QVERIFY(readAgain.wait(10000));
    // A hand edit after the write, so the file no longer holds the bytes Apply wrote.
    const QByteArray edited = site.read(QStringLiteral("index.html")) + "<!-- edited by hand -->\n";
    site.write(QStringLiteral("index.html"), edited);

    const UndoOutcome outcome = window.applyController().undoLast();
    // The changed page is named by its canonical absolute path.
    QCOMPARE(outcome.changedSince, QStringList{QFileInfo(site.path(QStringLiteral("index.html"))).canonicalFilePath()});
    // The two pages still holding what Apply wrote are restored; index.html keeps the hand edit.
    QCOMPARE(outcome.restored.size(), 2);
    QCOMPARE(site.read(QStringLiteral("index.html")), edited);
    QCOMPARE(site.read(QStringLiteral("about.html")), site.pages[QStringLiteral("about.html")]);
    // The step is not offered again; the next Undo Apply would go further back.
    QCOMPARE(undoSteps(site.dir.path()).size(), 0);
}

// An earlier Apply cut short (its step never finished) and a later one:
// Undo Apply names the later first, then the one cut short, and the two
// undos bring back every byte.
void TestSiteWindow::undoGoesBackStepByStep()
{
    Site site;
    {
        // The recorder stores about.html's bytes before and after the write made next. The block
        // then ends with no further call on it, and the window lists this step as cut short.
        UndoRecorder cutShort(site.dir.path());
        const QByteArray earlier = site.read(QStringLiteral("about.html"));
        // An empty string from keep means the bytes were stored.
        QCOMPARE(cutShort.keep(site.path(QStringLiteral("about.html")), earlier, page("Cut short")), QString());
        site.write(QStringLiteral("about.html"), page("Cut short"));
    }
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    // The cut-short step covers one page, and the menu says so.
    QVERIFY2(window.undoApplyAction().text().endsWith(QStringLiteral(", 1 pages (cut short)…")),
             qPrintable(window.undoApplyAction().text()));
    QVERIFY(giveEveryPageValues(window));
    QSignalSpy applied(&window.applyController(), &ApplyController::applied);
    QSignalSpy readAgain(&window, &SiteWindow::siteRead);
    window.applyController().writePages(false);
    QVERIFY(applied.wait(10000));
    QVERIFY(readAgain.wait(10000));
    // After the new Apply, the menu names the later step of three pages.
    QVERIFY2(window.undoApplyAction().text().endsWith(QStringLiteral(", 3 pages…")),
             qPrintable(window.undoApplyAction().text()));

    QCOMPARE(window.applyController().undoLast().restored.size(), 3);
    QVERIFY(readAgain.wait(10000));
    // The first undo puts back what about.html held before the later Apply: the cut-short page.
    QCOMPARE(site.read(QStringLiteral("about.html")), page("Cut short"));
    QVERIFY(window.undoApplyAction().text().endsWith(QStringLiteral("(cut short)…")));
    // The second undo goes to the cut-short step and restores the one page it kept.
    QCOMPARE(window.applyController().undoLast().restored.size(), 1);
    QVERIFY(readAgain.wait(10000));
    // After both undos, every page holds its starting bytes.
    for (auto it = site.pages.cbegin(); it != site.pages.cend(); ++it)
        QCOMPARE(site.read(it.key()), it.value());
    QVERIFY(!window.undoApplyAction().isEnabled());
}

void TestSiteWindow::pageChangedSinceReadIsLeftAlone()
{
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    QVERIFY(giveEveryPageValues(window));
    // about.html changes on disk after the read, so it no longer matches what the window read.
    const QByteArray changed = page("About us, changed elsewhere");
    site.write(QStringLiteral("about.html"), changed);

    QSignalSpy dry(&window.applyController(), &ApplyController::dryRunDone);
    window.applyController().dryRun(false);
    QVERIFY(dry.wait(10000));
    const auto run = dry.takeFirst().at(0).value<ApplyRun>();
    // Result 0 is about.html, the first row; the other two would still be updated.
    QCOMPARE(run.results.value(0).reason, site::UntouchedReason::ChangedSinceRead);
    QCOMPARE(run.counts.updated, 2);

    QSignalSpy applied(&window.applyController(), &ApplyController::applied);
    window.applyController().writePages(false);
    QVERIFY(applied.wait(10000));
    // Apply leaves the changed page as it is, and its undo step covers only the two pages written.
    QCOMPARE(site.read(QStringLiteral("about.html")), changed);
    QCOMPARE(undoSteps(site.dir.path()).value(0).pages, 2);
}

// Apply and Undo Apply take the site's write lock: while another run
// holds it, they write nothing and say who writes the site.
void TestSiteWindow::applyAndUndoRefusedWhileAnotherRunWrites()
{
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    QVERIFY(giveEveryPageValues(window));
    // The lock stays held by this process until the function returns.
    const site::WriteLock other = site::lockForWriting({site.dir.path()});
    QVERIFY(other.isHeld());
    // The refusal names the holder, this test process by its PID and program name, and the site's
    // canonical path.
    const QString writing = QStringLiteral("process %1 (tst_sitewindow) is writing %2 now: nothing written")
                                .arg(QCoreApplication::applicationPid())
                                .arg(QFileInfo(site.dir.path()).canonicalFilePath());

    window.applyController().writePages(false);
    // Apply runs asynchronously, so the status message is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(window.statusBar()->currentMessage(), writing, 10000);
    for (auto page = site.pages.cbegin(); page != site.pages.cend(); ++page)
        QCOMPARE(site.read(page.key()), page.value());
    QCOMPARE(undoStep(site.dir.path(), UndoStep()).notRun, writing);
}

void TestSiteWindow::pageThatCannotBeWrittenIsNamed()
{
    Site site;
    // Only the owner may read index.html, and no one may write it.
    QVERIFY(QFile::setPermissions(site.path(QStringLiteral("index.html")), QFileDevice::ReadOwner));
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    QVERIFY(giveEveryPageValues(window));
    QSignalSpy applied(&window.applyController(), &ApplyController::applied);
    window.applyController().writePages(false);
    QVERIFY(applied.wait(10000));
    const auto run = applied.takeFirst().at(0).value<ApplyRun>();
    // The other pages go on; the one refused is named, and is not in the undo.
    QCOMPARE(run.counts.updated, 2);
    // Result 1 is index.html; the other two pages are written.
    QCOMPARE(run.results.value(1).reason, site::UntouchedReason::CannotWrite);
    QCOMPARE(site.read(QStringLiteral("index.html")), site.pages[QStringLiteral("index.html")]);
    // The undo step covers only the two pages written.
    QCOMPARE(undoSteps(site.dir.path()).value(0).pages, 2);
    QCOMPARE(platform.messages.size(), 1);
    const QString details = platform.messages.first().details.join(QLatin1Char('\n'));
    // The one message's details name the refused page first, followed by the reason.
    QVERIFY2(details.startsWith(QStringLiteral("index.html: left as it is: cannot write")), qPrintable(details));
}

void TestSiteWindow::valuesSavedAndOpened()
{
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    // Named as a shell user would: relative to the working folder, with a
    // trailing slash. The window still works from the absolute folder.
    const QString before = QDir::currentPath();
    // The working folder becomes the site's parent, so the site can be named by its bare folder
    // name.
    QVERIFY(QDir::setCurrent(QFileInfo(site.dir.path()).absolutePath()));
    QSignalSpy read(&window, &SiteWindow::siteRead);
    // The relative name ends in a slash.
    window.openFolder(QFileInfo(site.dir.path()).fileName() + QLatin1Char('/'));
    QVERIFY(read.wait(10000));
    // The working folder is restored at once, so nothing after this may depend on it.
    QVERIFY(QDir::setCurrent(before));
    const QString folder = QFileInfo(site.dir.path()).fileName();
    // The window title starts with the folder's name followed by " - ".
    QVERIFY2(window.windowTitle().startsWith(folder + QStringLiteral(" - ")), qPrintable(window.windowTitle()));
    SiteModel &model = window.model();
    QCOMPARE(model.page(2).path, QStringLiteral("news/one.html"));
    // The description holds a comma and double quotes, which the CSV must quote and escape.
    QVERIFY(model.setData(model.index(0, SiteModel::DescriptionColumn), QStringLiteral("Words, with a \"comma\"")));
    QVERIFY(model.setData(model.index(2, SiteModel::TitleColumn), QStringLiteral("Fresh news")));
    // Saved in a folder of its own: the pages are named so that the window
    // and --values find them from there, and from anywhere else.
    QTemporaryDir elsewhere;
    // The values file is written outside the site.
    const QString file = elsewhere.filePath(QStringLiteral("values-test.csv"));
    QVERIFY(window.tableEdits().saveValues(file));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    const pages::CsvRead csv = pages::readCsv(bytes);
    QVERIFY(csv.ok());
    // The first six header columns, in this order.
    QCOMPARE(csv.rows.value(0).mid(0, 6),
             (QStringList{"page", "company", "description", "keywords", "title", "robots"}));
    // Pages are named by absolute paths, cleaned of "." and "..", so the file can sit anywhere.
    const QString root = QDir::cleanPath(QFileInfo(site.dir.path()).absoluteFilePath());
    // about.html's row carries its edited description and its title as read, with company,
    // keywords and robots empty.
    QCOMPARE(csv.rows.value(1).mid(0, 6),
             (QStringList{root + "/about.html", "", "Words, with a \"comma\"", "", "About us", ""}));
    // news/one.html's row carries its edited title and an empty description.
    QCOMPARE(csv.rows.value(3).mid(0, 6), (QStringList{root + "/news/one.html", "", "", "", "Fresh news", ""}));
    QVERIFY(saved.seek(0));
    // site::readValuesTable reads the same bytes given field values for company, description and
    // keywords, and must yield all three rows.
    const site::TableRead forInsert = site::readValuesTable(
        saved, file, {site::FieldValues{QStringLiteral("Acme"), QStringLiteral("d"), QStringLiteral("k")}});
    QVERIFY2(forInsert.table, qPrintable(tableProblemText(forInsert.problem)));
    QCOMPARE(forInsert.table->rows.size(), 3);

    // A second window on the same site opens the saved file.
    SiteWindow other(platform);
    QVERIFY(openSite(other, site));
    QVERIFY(other.tableEdits().openValues(file));
    QCOMPARE(other.model().index(0, SiteModel::DescriptionColumn).data().toString(),
             QStringLiteral("Words, with a \"comma\""));
    QCOMPARE(other.model().index(2, SiteModel::TitleColumn).data().toString(), QStringLiteral("Fresh news"));
    // The cells the pages already hold are no edits.
    QCOMPARE(other.model().editedRows(), 2);
    // Only the two cells that differ from their pages count as edits: row 0's description and row
    // 2's title. Opening the file is one undo step, so one undo clears both.
    other.undoStack().undo();
    QCOMPARE(other.model().editedRows(), 0);
}

void TestSiteWindow::valuesFileRefused_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("problem");

    // A file with no page column is refused as a whole.
    QTest::newRow("no page column") << QByteArray("title\r\nA\r\n") << QStringLiteral("no page column");
    // %SITE% becomes the site folder's name, and the file is written in the site's parent, so each
    // row names a page inside the site.
    QTest::newRow("missing page") << QByteArray("page,title\r\n%SITE%/gone.html,A\r\n")
                                  << QStringLiteral("row 2: page: no such page");
    // Rows are numbered with the header as row 1, so the second data row is row 3.
    QTest::newRow("page twice") << QByteArray("page,title\r\n%SITE%/index.html,A\r\n%SITE%/index.html,B\r\n")
                                << QStringLiteral("row 3: page: the same page as row 2");
    // A 256-character description is one past the limit.
    QTest::newRow("description too long")
        << QByteArray("page,description\r\n%SITE%/index.html," + QByteArray(256, 'x') + "\r\n")
        << QStringLiteral("row 2: description: 256 characters long");
    // An unknown header is refused by its name, with no row number.
    QTest::newRow("unknown column") << QByteArray("page,colour\r\n") << QStringLiteral("colour: not a column");
    // One quoted cell of 64 KiB plus one byte.
    QTest::newRow("a cell over 64 KiB") << "page,description\r\n%SITE%/index.html,\"" + QByteArray(64 * 1024 + 1, 'x') +
                                               "\"\r\n"
                                        << QStringLiteral("row 2: column 2: a cell over 64 KiB");
    // "12ab" is far short of the 64 hex digits of a SHA-256 digest.
    QTest::newRow("read-as not a digest") << QByteArray("page,read-as\r\n%SITE%/index.html,12ab\r\n")
                                          << QStringLiteral("row 2: read-as: not a SHA-256 digest");
}

void TestSiteWindow::valuesFileRefused()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, problem);
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    const QString file = QFileInfo(site.dir.path()).absolutePath() + QStringLiteral("/values-refused.csv");
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The placeholder is replaced in the bytes before they are written.
        out.write(csv.replace("%SITE%", QFileInfo(site.dir.path()).fileName().toUtf8()));
    }
    // A refused file returns false and leaves the table as it was.
    QVERIFY(!window.tableEdits().openValues(file));
    const QString said = window.statusBar()->currentMessage();
    // The file is removed before the check, so a failed check does not leave it behind.
    QFile::remove(file);
    QVERIFY2(said.contains(problem), qPrintable(said));
    QCOMPARE(window.model().editedRows(), 0);
}

// The defaults' picture: a file in the site folder or a checked address,
// else Apply is blocked with the box marked.
void TestSiteWindow::pictureRefusedAsTheCommandLineRefusesIt_data()
{
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("problem"); // empty: accepted

    const QString base = QStringLiteral("https://www.example.com/docs/");
    // A file that exists in the site, named relative to the site folder.
    QTest::newRow("a file in the site") << base << "pictures/logo.png" << QString();
    QTest::newRow("an address") << base << "https://cdn.example.com/logo.png" << QString();
    QTest::newRow("no such file") << base << "pictures/none.png"
                                  << "Image: no such file in the site folder";
    // outside.png exists, made by the test in the site's parent, but it lies outside the site.
    QTest::newRow("a file outside the site") << base << "../outside.png"
                                             << "Image: the file lies outside the site folder";
    QTest::newRow("a password in the address") << base << "https://me:pw@cdn.example.com/logo.png"
                                               << "Image: a user name or password, which every page would show";
    QTest::newRow("not the web") << base << "javascript:alert(1)"
                                 << "Image: not an http or https address";
    // A user name and password in the base URL itself are refused the same way.
    QTest::newRow("a password in the base URL") << "https://me:pw@www.example.com/"
                                                << "pictures/logo.png"
                                                << "Base URL: a user name or password, which every page would show";
}

void TestSiteWindow::pictureRefusedAsTheCommandLineRefusesIt()
{
    QFETCH(QString, baseUrl);
    QFETCH(QString, image);
    QFETCH(QString, problem);
    Site site;
    site.write(QStringLiteral("pictures/logo.png"), "PNG");
    // outside.png is created empty in the site's parent folder.
    QFile outside(QFileInfo(site.dir.path()).absolutePath() + QStringLiteral("/outside.png"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    QVERIFY(giveEveryPageValues(window));
    // The seventh field is false.
    window.defaultsForm().setDefaults(
        {QStringLiteral("Acme"), QStringLiteral("a, b"), {}, baseUrl, true, image, false});
    const QString said = window.applyBlocker();
    // Removed before the comparison, so a failed check does not leave it behind.
    outside.remove();
    QCOMPARE(said, problem);
    // The box at fault carries the problem.
    const QString boxName = problem.section(QLatin1Char(':'), 0, 0);
    // The box's name is the text before the first colon, such as "Image" or "Base URL". For an
    // accepted value the name is empty, and every box must carry no description.
    for (QLineEdit *edit : window.defaultsForm().findChildren<QLineEdit *>()) {
        if (!boxName.isEmpty() && edit->accessibleName() == boxName)
            QCOMPARE(edit->accessibleDescription(), problem);
        else
            QCOMPARE(edit->accessibleDescription(), QString());
    }
}

void TestSiteWindow::crawlerRefusedAsTheCommandLineRefusesIt_data()
{
    // The rows are not split into accepted and refused here; the command line decides for each
    // one.
    QTest::addColumn<QString>("crawler");
    QTest::newRow("none: the default") << QString();
    QTest::newRow("a product token") << "bingbot";
    QTest::newRow("dash and underscore") << "Some-Bot_x";
    QTest::newRow("a digit") << "Bot2";
    QTest::newRow("a space") << "Google bot";
    QTest::newRow("a version") << "Googlebot/2.1";
    QTest::newRow("an accent") << QString::fromUtf8("Caf\u00e9bot");
}

void TestSiteWindow::crawlerRefusedAsTheCommandLineRefusesIt()
{
    QFETCH(QString, crawler);
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    QVERIFY(giveEveryPageValues(window));
    SiteDefaults defaults = window.defaultsForm().defaults();
    defaults.baseUrl = QStringLiteral("https://www.example.com/");
    defaults.crawler = crawler;
    window.defaultsForm().setDefaults(defaults);
    const QString said = window.applyBlocker();

    // The same folder, base URL and crawler are given to --audit.
    QStringList arguments{"larkspire", "--audit", site.dir.path(), "--base-url", defaults.baseUrl};
    if (!crawler.isEmpty())
        arguments << "--crawler" << crawler;
    // An empty standard input.
    QByteArray none;
    QBuffer in(&none);
    QBuffer out;
    QBuffer err;
    QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) && err.open(QIODevice::WriteOnly));
    // Exit status 2 counts as the command line refusing its arguments.
    const bool refused = runCommandLine(arguments, QDate::currentDate(), in, out, err) == 2;
    // The window blocks Apply exactly when the command line refuses.
    QCOMPARE(!said.isEmpty(), refused);
    if (refused) {
        // The refusal starts with the box's name, and the Crawler box carries it as its
        // description.
        QVERIFY2(said.startsWith(QStringLiteral("Crawler: ")), qPrintable(said));
        auto *box = named<QLineEdit>(window.defaultsForm(), QStringLiteral("Crawler"));
        QVERIFY(box);
        QCOMPARE(box->accessibleDescription(), said);
    }
}

// Ticked and typed in the form, kept for the folder: a new window on it
// shows them again.
void TestSiteWindow::sitemapAndCrawlerRemembered()
{
    Site site;
    ScriptedPlatform platform;
    {
        // The first window lives in this block and is destroyed before the second one opens.
        SiteWindow window(platform);
        QVERIFY(openSite(window, site));
        auto *sitemap = named<QCheckBox>(window.defaultsForm(), QStringLiteral("Sitemap"));
        auto *crawler = named<QLineEdit>(window.defaultsForm(), QStringLiteral("Crawler"));
        QVERIFY(sitemap && crawler);
        // Ticked and typed through the widgets themselves.
        sitemap->setChecked(true);
        crawler->setText(QStringLiteral("bingbot"));
        QCOMPARE(window.defaultsForm().defaults().crawler, QStringLiteral("bingbot"));
    }
    SiteWindow again(platform);
    QVERIFY(openSite(again, site));
    QVERIFY(again.defaultsForm().defaults().sitemap);
    QCOMPARE(again.defaultsForm().defaults().crawler, QStringLiteral("bingbot"));
    // crawlerOf gives the crawler typed, and "Googlebot" for empty defaults.
    QCOMPARE(crawlerOf(again.defaultsForm().defaults()), QStringLiteral("bingbot"));
    QCOMPARE(crawlerOf({}), QStringLiteral("Googlebot"));
}

// The window's Apply and --insert, given the same values, write the same
// bytes: one site opened by a relative name in the window, a copy run
// through the command line from the same working folder.
void TestSiteWindow::bothFrontEndsWriteTheSamePages_data()
{
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<bool>("cleanUrls");
    QTest::addColumn<QString>("image"); // in the site folder, or an address; empty: no social lines
    QTest::addColumn<bool>("sitemap");
    QTest::addColumn<QByteArray>("robotsTxt"); // the site's before; null: none
    QTest::addColumn<QString>("crawler");      // empty: the default

    // Disallows one page of the site for every crawler.
    const QByteArray blocking = "User-agent: *\nDisallow: /guide/install.htm\n";
    QTest::newRow("base URL") << "https://www.example.com/" << false << QString() << false << QByteArray() << QString();
    // Upper-case scheme and host, the default port written out and no trailing slash. Both front
    // ends must write the same addresses from it.
    QTest::newRow("a path prefix") << "HTTPS://WWW.Example.com:443/docs/3.11" << false << QString() << false
                                   << QByteArray() << QString();
    QTest::newRow("clean URLs") << "https://www.example.com/docs/" << true << QString() << false << QByteArray()
                                << QString();
    QTest::newRow("a picture file") << "https://www.example.com/docs/" << false << "pictures/logo.png" << false
                                    << QByteArray() << QString();
    // The picture address holds an "a/../" segment.
    QTest::newRow("a picture address, clean URLs")
        << "https://www.example.com/" << true << "https://cdn.example.com/a/../logo.png" << false << QByteArray()
        << QString();
    // robots.txt exists before and gets the sitemap's line.
    QTest::newRow("sitemap, robots.txt given its line")
        << "https://www.example.com/" << false << QString() << true << blocking << QString();
    // No robots.txt before, so one is made.
    QTest::newRow("sitemap, a new robots.txt, clean URLs")
        << "https://www.example.com/" << true << QString() << true << QByteArray() << QString();
    QTest::newRow("sitemap under a path: robots.txt left alone")
        << "https://www.example.com/docs/" << false << QString() << true << blocking << QString();
    // bingbot has a group of its own in robots.txt.
    QTest::newRow("sitemap for another crawler")
        << "https://www.example.com/" << false << QString() << true
        << QByteArray("User-agent: *\nDisallow: /guide/\n\nUser-agent: bingbot\nDisallow: /both/\n") << "bingbot";
}

void TestSiteWindow::bothFrontEndsWriteTheSamePages()
{
    QFETCH(QString, baseUrl);
    QFETCH(bool, cleanUrls);
    QFETCH(QString, image);
    QFETCH(bool, sitemap);
    QFETCH(QByteArray, robotsTxt);
    QFETCH(QString, crawler);
    QTemporaryDir dir;
    // Two index pages in one folder (.html and .htm), a name with an accent and a space, and the
    // .htm page the blocking robots.txt disallows.
    const QMap<QString, QByteArray> pages{
        {QStringLiteral("index.html"), page("Home")},
        {QStringLiteral("both/index.html"), page("Both, html")},
        {QStringLiteral("both/index.htm"), page("Both, htm")},
        {QString::fromUtf8("guide/caf\u00e9 menu.html"), page("Menu")},
        {QStringLiteral("guide/install.htm"), page("Install")},
    };
    // Two identical copies of the site, one for each front end.
    for (const QString &site : {QStringLiteral("window"), QStringLiteral("command")}) {
        for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
            const QString path = dir.filePath(site + u'/' + it.key());
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
        QVERIFY(QDir().mkpath(dir.filePath(site + QStringLiteral("/pictures"))));
        // An empty picture file in each copy.
        QFile picture(dir.filePath(site + QStringLiteral("/pictures/logo.png")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        QFile robots(dir.filePath(site + QStringLiteral("/robots.txt")));
        // robots.txt is made only when the row gives bytes, and then it must be written with
        // content.
        QVERIFY(robotsTxt.isNull() || (robots.open(QIODevice::WriteOnly) && robots.write(robotsTxt) > 0));
    }
    const QString before = QDir::currentPath();
    // Both front ends name their copies relative to this working folder.
    QVERIFY(QDir::setCurrent(dir.path()));

    ScriptedPlatform platform;

    SiteWindow window(platform);
    QSignalSpy read(&window, &SiteWindow::siteRead);
    window.openFolder(QStringLiteral("window/"));
    QVERIFY(read.wait(10000));
    // The fields are company, keywords, an empty third, base URL, social lines on when there is a
    // picture, picture, clean URLs, sitemap and crawler.
    window.defaultsForm().setDefaults({QStringLiteral("Acme"),
                                       QStringLiteral("a, b"),
                                       {},
                                       baseUrl,
                                       !image.isEmpty(),
                                       image,
                                       cleanUrls,
                                       sitemap,
                                       crawler});
    for (int row = 0; row < window.model().rowCount(); ++row)
        QVERIFY(window.model().setData(window.model().index(row, SiteModel::DescriptionColumn),
                                       QStringLiteral("Shared words")));
    // Nothing may block Apply, so every page is written.
    QCOMPARE(window.applyBlocker(), QString());
    QSignalSpy applied(&window.applyController(), &ApplyController::applied);
    window.applyController().writePages(false);
    QVERIFY(applied.wait(10000));
    // All five pages are updated.
    QCOMPARE(applied.takeFirst().at(0).value<ApplyRun>().counts.updated, int(pages.size()));

    // The command line gets the same values as flags.
    QStringList arguments{"larkspire", "--insert",      "command",      "--company",  "Acme", "--keywords",
                          "a, b",      "--description", "Shared words", "--base-url", baseUrl};
    if (cleanUrls)
        arguments << "--clean-urls";
    if (sitemap)
        arguments << "--sitemap";
    if (!crawler.isEmpty())
        arguments << "--crawler" << crawler;
    // A picture file is named by its path from the working folder, "command/pictures/logo.png"; an
    // address is passed as it stands.
    if (!image.isEmpty())
        arguments << "--social"
                  << "--image" << (pages::isAbsoluteAddress(image) ? image : QStringLiteral("command/") + image);
    QByteArray none;
    QBuffer in(&none);
    QBuffer out;
    QBuffer err;
    QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) && err.open(QIODevice::WriteOnly));
    // The working folder is restored before the status is checked, so a failure does not leave it
    // changed.
    const int status = runCommandLine(arguments, QDate::currentDate(), in, out, err);
    QVERIFY(QDir::setCurrent(before));
    QVERIFY2(status == 0, err.data().constData());

    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        QFile windowPage(dir.filePath(QStringLiteral("window/") + it.key()));
        QFile commandPage(dir.filePath(QStringLiteral("command/") + it.key()));
        QVERIFY(windowPage.open(QIODevice::ReadOnly) && commandPage.open(QIODevice::ReadOnly));
        const QByteArray written = windowPage.readAll();
        // Each page changed, and both front ends wrote the same bytes.
        QVERIFY2(written != it.value(), qPrintable(it.key()));
        QCOMPARE(written, commandPage.readAll());
    }
    // The files beside the pages, as --sitemap writes them (or leaves them).
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("window/sitemap.xml"))) == sitemap);
    // sitemap.xml exists in the window's copy exactly when it was asked for.
    for (const QString &name : {QStringLiteral("sitemap.xml"), QStringLiteral("robots.txt")}) {
        QFile windowFile(dir.filePath(QStringLiteral("window/") + name));
        QFile commandFile(dir.filePath(QStringLiteral("command/") + name));
        // Each file exists in both copies or in neither, and with the same bytes.
        QCOMPARE(windowFile.exists(), commandFile.exists());
        if (windowFile.exists()) {
            QVERIFY(windowFile.open(QIODevice::ReadOnly) && commandFile.open(QIODevice::ReadOnly));
            QCOMPARE(windowFile.readAll(), commandFile.readAll());
        }
    }
}

// sitemap.xml and robots.txt, as they were before the Apply or not there at
// all, come back byte for byte at Undo Apply, also in a window opened after.
void TestSiteWindow::undoPutsBackTheSitemapAndRobotsTxt_data()
{
    QTest::addColumn<QByteArray>("robotsTxt"); // null: none before
    QTest::addColumn<QByteArray>("sitemapXml");
    QTest::newRow("neither there") << QByteArray() << QByteArray();
    // CRLF line ends and a rule against /news/, so news/one.html stays out of the sitemap.
    QTest::newRow("both there") << QByteArray("User-agent: *\r\nDisallow: /news/\r\n")
                                << QByteArray("<?xml version=\"1.0\"?>\n<urlset/>\n");
    // No trailing line break, yet the Sitemap line must start on a line of its own.
    QTest::newRow("robots.txt there") << QByteArray("User-agent: *\nAllow: /") << QByteArray();
}

void TestSiteWindow::undoPutsBackTheSitemapAndRobotsTxt()
{
    QFETCH(QByteArray, robotsTxt);
    QFETCH(QByteArray, sitemapXml);
    Site site;
    if (!robotsTxt.isNull())
        site.write(QStringLiteral("robots.txt"), robotsTxt);
    if (!sitemapXml.isNull())
        site.write(QStringLiteral("sitemap.xml"), sitemapXml);
    ScriptedPlatform platform;
    {
        // This window lives in this block and is gone before the later one opens.
        SiteWindow window(platform);
        QVERIFY(openSite(window, site));
        QVERIFY(giveEveryPageValues(window));
        SiteDefaults defaults = window.defaultsForm().defaults();
        defaults.baseUrl = QStringLiteral("https://www.example.com/");
        defaults.sitemap = true;
        window.defaultsForm().setDefaults(defaults);

        // The preview lists both files with the pages.
        QSignalSpy dry(&window.applyController(), &ApplyController::dryRunDone);
        window.applyController().dryRun(false);
        QVERIFY(dry.wait(10000));
        const auto dryRun = dry.takeFirst().at(0).value<ApplyRun>();
        QMap<QString, QString> previewed;
        // previewRows lists the two site files with the pages: "new" for a file not there, "to
        // update" for one that is.
        for (const PreviewRow &row : previewRows(dryRun, window.model().pages(), defaults))
            previewed.insert(row.path, row.outcome);
        QCOMPARE(previewed.value(QStringLiteral("sitemap.xml")),
                 sitemapXml.isNull() ? QStringLiteral("new") : QStringLiteral("to update"));
        QCOMPARE(previewed.value(QStringLiteral("robots.txt")),
                 robotsTxt.isNull() ? QStringLiteral("new") : QStringLiteral("to update"));
        // The dry run left sitemap.xml absent or unchanged.
        QVERIFY(!QFile::exists(site.path(QStringLiteral("sitemap.xml"))) ||
                site.read(QStringLiteral("sitemap.xml")) == sitemapXml);

        QSignalSpy applied(&window.applyController(), &ApplyController::applied);
        window.applyController().writePages(false);
        QVERIFY(applied.wait(10000));
        // Blocked by robots.txt, news/one.html is not listed.
        const QByteArray written = site.read(QStringLiteral("sitemap.xml"));
        QVERIFY2(written.contains("<loc>https://www.example.com/about.html</loc>"), written.constData());
        // news/one.html is listed unless robots.txt disallows /news/.
        QCOMPARE(written.contains("news/one.html"), !robotsTxt.contains("/news/"));
        // The Sitemap line names the file at the base URL and starts on a line of its own.
        QVERIFY(site.read(QStringLiteral("robots.txt")).contains("\nSitemap: https://www.example.com/sitemap.xml"));
        const QList<UndoStep> steps = undoSteps(site.dir.path());
        QCOMPARE(steps.size(), 1);
        QCOMPARE(steps[0].pages, 3);
        // One step covers three pages and both files.
        QCOMPARE(steps[0].files, 2);
    }
    // A window opened later finds the step in the store and puts all back.
    SiteWindow later(platform);
    QVERIFY(openSite(later, site));
    const UndoOutcome outcome = later.applyController().undoLast();
    // Nothing was refused, failed or changed since.
    QVERIFY2(outcome.refused.isEmpty() && outcome.failed.isEmpty() && outcome.changedSince.isEmpty(),
             qPrintable((outcome.refused + outcome.failed + outcome.changedSince).join(u'|')));
    for (auto it = site.pages.cbegin(); it != site.pages.cend(); ++it)
        QCOMPARE(site.read(it.key()), it.value());
    // A file that was not there before is removed again; one that was there gets its bytes back.
    QCOMPARE(QFile::exists(site.path(QStringLiteral("robots.txt"))), !robotsTxt.isNull());
    QCOMPARE(QFile::exists(site.path(QStringLiteral("sitemap.xml"))), !sitemapXml.isNull());
    if (!robotsTxt.isNull())
        QCOMPARE(site.read(QStringLiteral("robots.txt")), robotsTxt);
    if (!sitemapXml.isNull())
        QCOMPARE(site.read(QStringLiteral("sitemap.xml")), sitemapXml);
    // The undone step is gone from the store.
    QVERIFY(undoSteps(site.dir.path()).isEmpty());
}

// Without a base URL, or over a read-only file, the pages are written and
// the sitemap is not; the preview and the result say why.
void TestSiteWindow::sitemapNotWrittenIsSaid_data()
{
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<QString>("readOnly"); // a file there before, made read-only
    QTest::addColumn<QString>("said");
    // Without a base URL the sitemap is not written, yet Apply is not blocked; the dialog says
    // why.
    QTest::newRow("no base URL") << QString() << QString()
                                 << "No sitemap: it lists each page's address, which needs "
                                    "the base URL; only the pages are written.";
    QTest::newRow("read-only sitemap.xml") << "https://www.example.com/"
                                           << "sitemap.xml"
                                           << "sitemap.xml cannot be written: Permission denied; left as it is";
    QTest::newRow("read-only robots.txt") << "https://www.example.com/"
                                          << "robots.txt"
                                          << "robots.txt cannot be written: Permission denied; left as it is";
}

void TestSiteWindow::sitemapNotWrittenIsSaid()
{
    QFETCH(QString, baseUrl);
    QFETCH(QString, readOnly);
    QFETCH(QString, said);
    Site site;
    // The same bytes go into whichever file is made read-only.
    const QByteArray before = "User-agent: *\nDisallow:\n";
    if (!readOnly.isEmpty()) {
        site.write(readOnly, before);
        // Readable by owner and group, writable by no one.
        QVERIFY(QFile::setPermissions(site.path(readOnly), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    QVERIFY(giveEveryPageValues(window));
    SiteDefaults defaults = window.defaultsForm().defaults();
    defaults.baseUrl = baseUrl;
    defaults.sitemap = true;
    window.defaultsForm().setDefaults(defaults);
    // Neither case blocks Apply.
    QCOMPARE(window.applyBlocker(), QString());

    QSignalSpy dry(&window.applyController(), &ApplyController::dryRunDone);
    window.applyController().dryRun(false);
    QVERIFY(dry.wait(10000));
    // The dialog shows the dry run outside the window, as the window would show it.
    ApplyDialog dialog;
    const auto dryRun = dry.takeFirst().at(0).value<ApplyRun>();
    dialog.showRun(previewRows(dryRun, window.model().pages(), defaults), dryRun);
    QLabel *summary = named<QLabel>(dialog, QStringLiteral("What would change"));
    QVERIFY(summary);
    QVERIFY2(summary->text().contains(said), qPrintable(summary->text()));

    QSignalSpy applied(&window.applyController(), &ApplyController::applied);
    window.applyController().writePages(false);
    QVERIFY(applied.wait(10000));
    // All three pages are still written.
    QCOMPARE(applied.takeFirst().at(0).value<ApplyRun>().counts.updated, 3);
    for (auto it = site.pages.cbegin(); it != site.pages.cend(); ++it)
        QVERIFY(site.read(it.key()) != it.value());
    // Nothing half-written: sitemap.xml first, and nothing after a file refused.
    for (const QString &name : {QStringLiteral("sitemap.xml"), QStringLiteral("robots.txt")}) {
        // The read-only file keeps its bytes. With no base URL neither file appears, and a refused
        // sitemap.xml means robots.txt is not created. When robots.txt is the refused file,
        // sitemap.xml is not checked.
        if (name == readOnly)
            QCOMPARE(site.read(name), before);
        else if (readOnly != QStringLiteral("robots.txt"))
            QVERIFY2(!QFile::exists(site.path(name)), qPrintable(name));
    }
    // One result message, whose details carry the same reason.
    QCOMPARE(platform.messages.size(), 1);
    QVERIFY2(platform.messages[0].details.join(u'\n').contains(said),
             qPrintable(platform.messages[0].details.join(u'\n')));
}

void TestSiteWindow::valuesFileReadAsGuardsItsPages()
{
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    const QString file = QFileInfo(site.dir.path()).absolutePath() + QStringLiteral("/values-read-as.csv");
    // With no edits, the file is saved straight after the read.
    QVERIFY(window.tableEdits().saveValues(file));
    // The guard removes the file however the test ends.
    const auto removeFile = qScopeGuard([&] { QFile::remove(file); });
    // Saved: each row's read-as is the SHA-256 of the page's bytes as read.
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const pages::CsvRead csv = pages::readCsv(saved.readAll());
    // The read-as column's position in the header must come after the page column.
    const qsizetype readAsAt = csv.rows.value(0).indexOf(QStringLiteral("read-as"));
    QVERIFY(readAsAt > 0);
    QCOMPARE(csv.rows.value(1).value(0), site.path(QStringLiteral("about.html")));
    // read-as holds the SHA-256 of the page's starting bytes, in the lower-case hex toHex gives.
    QCOMPARE(csv.rows.value(1).value(readAsAt).toLatin1(),
             QCryptographicHash::hash(site.pages[QStringLiteral("about.html")], QCryptographicHash::Sha256).toHex());

    // The page changes after the file was written; a window that reads the
    // site again and opens the file leaves that page alone at Apply.
    site.write(QStringLiteral("about.html"), page("About us, changed since"));
    // about.html changed after the file was saved, and this window reads the new bytes.
    SiteWindow other(platform);
    QVERIFY(openSite(other, site));
    // The file's digest names the old bytes of about.html.
    QVERIFY(other.tableEdits().openValues(file));
    QVERIFY(giveEveryPageValues(other));
    QSignalSpy dry(&other.applyController(), &ApplyController::dryRunDone);
    other.applyController().dryRun(false);
    QVERIFY(dry.wait(10000));
    const auto run = dry.takeFirst().at(0).value<ApplyRun>();
    // Result 0 is about.html, untouched because of the values file rather than ChangedSinceRead,
    // since this window read the new bytes.
    QCOMPARE(run.results.value(0).reason, site::UntouchedReason::ChangedSinceValues);
    QCOMPARE(run.counts.untouched, 1);
    // The two unchanged pages are written.
    QCOMPARE(run.counts.updated, 2);
}

void TestSiteWindow::valuesSavedOnlyOverAWritableFile()
{
    // Saved through the program's one atomic replace: a file its owner made
    // read-only is refused, not replaced, and says why.
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    const QString file = site.path(QStringLiteral("kept.csv"));
    site.write(QStringLiteral("kept.csv"), "page\r\n");
    // Readable by its owner only; saving over it must fail.
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
    QVERIFY(!window.tableEdits().saveValues(file));
    // The file keeps its bytes.
    QCOMPARE(site.read(QStringLiteral("kept.csv")), QByteArray("page\r\n"));
    // The status bar message starts with the file's path.
    QVERIFY2(window.statusBar()->currentMessage().startsWith(QStringLiteral("Could not save ") + file),
             qPrintable(window.statusBar()->currentMessage()));
}

void TestSiteWindow::missingFontIsSaid()
{
    Site site;
    // The font used to measure widths points to a file that does not exist.
    pages::setWidthFontFile(site.path(QStringLiteral("none.ttf")));
    // The guard resets the font whatever happens.
    const auto restore = qScopeGuard([] { pages::setWidthFontFile({}); });
    // Collects the status bar labels that mention a font.
    const auto fontNotes = [](const SiteWindow &window) {
        QStringList notes;
        for (const QLabel *label : window.statusBar()->findChildren<QLabel *>()) {
            if (label->text().contains(QStringLiteral("font")))
                notes << label->text();
        }
        return notes;
    };
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    // Said once, and kept when the site is read again.
    QVERIFY(openSite(window, site));
    // A second read of the same site must not add a second note.
    const QStringList notes = fontNotes(window);
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.front().contains(QStringLiteral("Cannot read the font ") + site.path(QStringLiteral("none.ttf"))),
             qPrintable(notes.front()));

    // With the default font restored, a new window shows no note.
    pages::setWidthFontFile({});
    SiteWindow measured(platform);
    QVERIFY(openSite(measured, site));
    QVERIFY(fontNotes(measured).isEmpty());
}

void TestSiteWindow::closingWithEditsAsks_data()
{
    QTest::addColumn<int>("edits");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("saveChosen");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("asked");
    // Cancel keeps the window open with two rows edited.
    QTest::newRow("cancel") << 2 << Answer::Cancel << false << false
                            << QStringLiteral("2 pages have edits that are not applied.");
    QTest::newRow("discard") << 1 << Answer::Discard << false << true
                             << QStringLiteral("1 page has edits that are not applied.");
    // Save with a file chosen writes the values file and closes.
    QTest::newRow("save") << 1 << Answer::Save << true << true
                          << QStringLiteral("1 page has edits that are not applied.");
    // Save with the file dialog cancelled keeps the window open.
    QTest::newRow("save, dialog cancelled")
        << 1 << Answer::Save << false << false << QStringLiteral("1 page has edits that are not applied.");
}

void TestSiteWindow::closingWithEditsAsks()
{
    QFETCH(int, edits);
    QFETCH(Answer, answer);
    QFETCH(bool, saveChosen);
    QFETCH(bool, closes);
    QFETCH(QString, asked);
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    // The first rows get the title "New", so that many pages have edits.
    for (int row = 0; row < edits; ++row)
        QVERIFY(window.model().setData(window.model().index(row, SiteModel::TitleColumn), QStringLiteral("New")));
    window.show();
    // The one answer goes to the edits question.
    platform.answers = {answer};
    const QString valuesFile = site.path(QStringLiteral("values.csv"));
    // Only a Save answer leads to the file dialog. With no file chosen, nothing is saved and the
    // window stays open.
    if (answer == Answer::Save)
        platform.saveAnswers = {saveChosen ? std::optional<QString>(valuesFile) : std::nullopt};
    // close returns whether the window closed.
    QCOMPARE(window.close(), closes);
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages.first().style, MessageStyle::SaveDiscardCancel);
    QVERIFY2(platform.messages.first().text.startsWith(asked), qPrintable(platform.messages.first().text));
    // The values file exists only when a file was chosen.
    QCOMPARE(QFileInfo::exists(valuesFile), saveChosen);
    QCOMPARE(platform.unexpectedQuestions + platform.unexpectedDialogs, 0);
}

void TestSiteWindow::dialogsGoThroughThePlatform()
{
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    // Open Folder: cancelled, nothing is read; chosen, the folder is.
    platform.openAnswers = {std::nullopt};
    // With no folder chosen, nothing is read and the window keeps no folder.
    window.chooseFolder();
    QVERIFY(window.folder().isEmpty());
    QCOMPARE(platform.opensShown.size(), 1);
    // The dialog was asked for a folder, not a file.
    QVERIFY(platform.opensShown.first().folder);
    QSignalSpy read(&window, &SiteWindow::siteRead);
    platform.openAnswers = {site.dir.path()};
    window.chooseFolder();
    QVERIFY(read.wait(10000));
    // folder() returns the cleaned path.
    QCOMPARE(window.folder(), QDir::cleanPath(site.dir.path()));

    // F1 is the window's help, not About.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // F1 shows the help as a message through the platform.
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages.first().title, QStringLiteral("Site Window Help"));
    QVERIFY(platform.messages.first().text.contains(QStringLiteral("Apply (Ctrl+Enter)")));
    platform.messages.clear();

    // A values file refused is said in a box as well as in the status bar.
    const QString values = site.path(QStringLiteral("values.csv"));
    // A values file with unknown columns.
    site.write(QStringLiteral("values.csv"), "no,such,columns\n");
    platform.openAnswers = {values};
    // askOpenValues asks the platform for the file, then refuses it in a warning box.
    window.tableEdits().askOpenValues(window.folder());
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages.first().style, MessageStyle::Warning);
    // The warning starts with the file's path.
    QVERIFY(platform.messages.first().text.startsWith(values + QStringLiteral(": ")));
    QCOMPARE(platform.unexpectedQuestions + platform.unexpectedDialogs, 0);
}

void TestSiteWindow::findingsNamedInWords()
{
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    // The findings box is the window's combo box.
    auto *findings = window.findChild<QComboBox *>();
    QVERIFY(findings);
    QCOMPARE(findings->accessibleName(), QStringLiteral("Findings"));
    QStringList shown;
    for (int i = 0; i < findings->count(); ++i)
        shown << findings->itemText(i);
    // Three pages lack a description: words, the code in brackets, the count.
    QVERIFY2(shown.contains(QStringLiteral("No description element (description-missing): 3")),
             qPrintable(shown.join(QLatin1Char('|'))));
    // Every code has its own words.
    QSet<QString> words;
    // Every audit code must have words of its own, neither empty nor the code's name.
    for (int c = 0; c < pages::kAuditCodeCount; ++c) {
        const QString said = codeWords(pages::AuditCode(c));
        QVERIFY2(!said.isEmpty() && said != pages::auditCodeName(pages::AuditCode(c)), qPrintable(said));
        words.insert(said);
    }
    // As many distinct words as codes, so no two codes share their words.
    QCOMPARE(words.size(), pages::kAuditCodeCount);
    // Chosen, it filters by its code; the summary counts what is shown.
    findings->setCurrentIndex(findings->findData(QStringLiteral("description-missing")));
    // Items carry their code as data; choosing one shows the three pages without a description.
    QCOMPARE(window.filter().rowCount(), 3);
    window.filter().setText(QStringLiteral("news"));
    // The text combines with the code: of the three, only news/one.html matches "news".
    QCOMPARE(window.filter().rowCount(), 1);
    const auto *summary = window.findChild<QLabel *>(QStringLiteral("siteSummary"));
    // The summary counts the rows shown against all rows.
    QVERIFY2(summary->text().startsWith(QStringLiteral("Showing 1 of 3 pages")), qPrintable(summary->text()));
    // The page column's tooltip holds the whole path, however narrow the column.
    const QModelIndex pageCell = window.filter().index(0, SiteModel::PageColumn);
    QVERIFY(pageCell.data(Qt::ToolTipRole).toString().startsWith(QStringLiteral("news/one.html")));
}

void TestSiteWindow::everyControlIsNamed()
{
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(openSite(window, site));
    QStringList unnamed;
    QStringList clears;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // A control takes focus or is a button.
        const bool control = widget->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(widget);
        // Qt's own parts of a control are named by the control.
        const bool qtsOwn = widget->inherits("QMenu") || widget->inherits("QHeaderView") ||
                            widget->inherits("QComboBoxListView") || widget->inherits("QTableCornerButton") ||
                            widget->inherits("QToolBarExtension") || widget->parentWidget()->inherits("QMenuBar");
        // Parts Qt builds inside a control, entries of the menu bar and scroll bars are skipped.
        if (!control || qtsOwn || qobject_cast<QScrollBar *>(widget))
            continue;
        if (widget->accessibleName().isEmpty() && qobject_cast<QAbstractButton *>(widget) &&
            !qobject_cast<QAbstractButton *>(widget)->text().isEmpty())
            continue; // a button's text is its name
        // Class names of unnamed controls are listed, so a failure says which kinds lack names.
        if (widget->accessibleName().isEmpty())
            unnamed << QString::fromLatin1(widget->metaObject()->className());
        if (widget->accessibleName().startsWith(QStringLiteral("Clear ")))
            clears << widget->accessibleName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char(' '))));
    // Each clear button says what it clears.
    QVERIFY2(clears.contains(QStringLiteral("Clear Company")) && clears.contains(QStringLiteral("Clear filter text")),
             qPrintable(clears.join(QLatin1Char('|'))));
    // The set drops duplicates, so equal sizes mean no two clear buttons share a name.
    QCOMPARE(QSet<QString>(clears.cbegin(), clears.cend()).size(), clears.size());
}

void TestSiteWindow::windowFitsTheScreen_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    // The available area is 1920 by 1040.
    const QRect fullHd(0, 0, 1920, 1040);
    QTest::newRow("fits already") << QRect(100, 80, 1100, 650) << fullHd << QRect(100, 80, 1100, 650);
    // 1920 − 1100 = 820 and 1040 − 650 = 390, so the window moves just far enough to be whole and
    // keeps its size.
    QTest::newRow("off the right and bottom") << QRect(1500, 900, 1100, 650) << fullHd << QRect(820, 390, 1100, 650);
    // Moved to the screen's top-left corner.
    QTest::newRow("off the left and top") << QRect(-300, -50, 1100, 650) << fullHd << QRect(0, 0, 1100, 650);
    // Saved at 100 % on a 4K screen, opened at 200 %: 1920 by 1080 device-independent pixels.
    QTest::newRow("200 %") << QRect(200, 100, 3000, 1800) << QRect(0, 0, 1920, 1050) << QRect(0, 0, 1920, 1050);
    // The screen spans x from −1280 to 0. The window moves so its right edge is at 0, giving x =
    // −1100, and y = 100 already fits within 984.
    QTest::newRow("second screen, to its left")
        << QRect(2000, 100, 1100, 650) << QRect(-1280, 0, 1280, 984) << QRect(-1100, 100, 1100, 650);
    // The height is cut to 738 and the top moved to 30; x = 10 stays.
    QTest::newRow("taller than the screen")
        << QRect(10, 10, 800, 1200) << QRect(0, 30, 1366, 738) << QRect(10, 30, 800, 738);
}

void TestSiteWindow::windowFitsTheScreen()
{
    QFETCH(QRect, saved);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    // fitOnScreen depends only on the two rectangles.
    QCOMPARE(fitOnScreen(saved, available), fitted);
}

void TestSiteWindow::editedRowStaysInView()
{
    Site site;
    // 80 more pages, more/p00 to more/p79, so the 83 rows cannot all be in view.
    for (int i = 0; i < 80; ++i)
        site.write(QStringLiteral("more/p%1.html").arg(i, 2, 10, QLatin1Char('0')),
                   page("Middle " + QByteArray::number(i)));
    ScriptedPlatform platform;
    SiteWindow window(platform);
    window.resize(1100, 650);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(openSite(window, site));
    QTableView &table = window.table();
    // Titles sort by their measured width.
    table.sortByColumn(SiteModel::TitleColumn, Qt::AscendingOrder);
    // The narrowest title sorts first; edited to the widest, it moves out of the rows shown.
    const QModelIndex first = table.model()->index(0, SiteModel::TitleColumn);
    // The first row of the sorted view is made current and opened in its editor.
    table.setCurrentIndex(first);
    table.edit(first);
    // indexWidget gives the editor open on that cell.
    auto *editor = qobject_cast<QLineEdit *>(table.indexWidget(first));
    QVERIFY(editor);
    const QString widest = QStringLiteral("The widest title of them all, which sorts last");
    editor->setText(widest);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits on the next turn of the event loop.
    QTRY_COMPARE(table.currentIndex().data().toString(), widest);
    const QModelIndex current = table.currentIndex();
    // The edited row now sorts last and is still current.
    QCOMPARE(current.row(), table.model()->rowCount() - 1);
    // It is still selected, and the view scrolled so the row meets the viewport.
    QVERIFY(table.selectionModel()->isRowSelected(current.row(), {}));
    QVERIFY(table.viewport()->rect().intersects(table.visualRect(current)));
}

void TestSiteWindow::columnsFitTheFirstSize()
{
    // The first time: no layout saved by the tests before.
    QSettings().remove(QStringLiteral("siteWindow"));
    Site site;
    ScriptedPlatform platform;
    SiteWindow window(platform);
    window.resize(1100, 650);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(openSite(window, site));
    const QHeaderView *header = window.table().horizontalHeader();
    // Sums the width of every column.
    int total = 0;
    for (int column = 0; column < SiteModel::kColumnCount; ++column) {
        // Each column's name is readable.
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                 qPrintable(QStringLiteral("column %1: %2 < %3")
                                .arg(column)
                                .arg(header->sectionSize(column))
                                .arg(header->sectionSizeHint(column))));
        // Each section is at least as wide as its header text needs.
        total += header->sectionSize(column);
    }
    // All seven within the table, the findings too.
    QVERIFY2(total <= window.table().viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(total).arg(window.table().viewport()->width())));
}

void TestSiteWindow::linksInCountsThePagesLinkingThere()
{
    Site site;
    writeLinkedSite(site);
    // Findings of its own and the link check's on the same lines.
    site.write(QStringLiteral("news/two.html"),
               linkingPage("Two", "<a href=\"gone.html\">more</a>\n<a href=\"../more/1.html\">More 1</a>\n"
                                  "<a href=\"also-gone.html\">here</a>"));
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    SiteModel &model = window.model();
    const int index = rowOf(model, QStringLiteral("index.html"));
    const int about = rowOf(model, QStringLiteral("about.html"));
    const int orphan = rowOf(model, QStringLiteral("news/one.html"));
    // index.html is linked from about.html and more/0.html, giving 2.
    QCOMPARE(model.index(index, SiteModel::LinksInColumn).data().toString(), QStringLiteral("2"));
    // about.html is linked from index.html, counted once, and from the ten more pages, giving 11.
    QCOMPARE(model.index(about, SiteModel::LinksInColumn).data().toString(), QStringLiteral("11"));
    // No page links to news/one.html.
    QCOMPARE(model.index(orphan, SiteModel::LinksInColumn).data().toString(), QStringLiteral("0"));
    QVERIFY(model.index(orphan, 0).data(SiteModel::CodesRole).toStringList().contains(QStringLiteral("orphan-page")));
    const QStringList aboutCodes = model.index(about, 0).data(SiteModel::CodesRole).toStringList();
    // about's "index.html#team" names an anchor index.html lacks, and news/gone.html does not
    // exist.
    QVERIFY(aboutCodes.contains(QStringLiteral("link-fragment-missing")));
    QVERIFY(aboutCodes.contains(QStringLiteral("link-broken")));
    // Worded with the link, on its line.
    const QString tip = model.index(about, SiteModel::FindingsColumn).data(Qt::ToolTipRole).toString();
    QVERIFY2(tip.contains(QStringLiteral("line 7: ") + codeWords(pages::AuditCode::LinkBroken) +
                          QStringLiteral(": news/gone.html")),
             qPrintable(tip));
    // The findings box offers the link codes, each with the pages that have it.
    const QMap<QString, int> counts = model.codeCounts();
    // Unlinked: nine of the ten more pages (news/two links to one) and both news pages.
    QCOMPARE(counts.value(QStringLiteral("orphan-page")), 11);
    // about.html and news/two.html each have a broken link, so the count is 2 pages.
    QCOMPARE(counts.value(QStringLiteral("link-broken")), 2);
    // Only news/two.html has generic link texts.
    QCOMPARE(counts.value(QStringLiteral("link-text-generic")), 1);

    // The link check's findings join the page's own in line order, its own
    // first on a line, and stay through an edit of the page.
    const int two = rowOf(model, QStringLiteral("news/two.html"));
    const auto bodyFindings = [&] {
        QStringList found;
        for (const AuditFinding &finding : model.page(two).findings) {
            if (finding.line >= 5)
                found << QStringLiteral("%1 %2").arg(finding.line).arg(pages::auditCodeName(finding.code));
        }
        return found;
    };
    const QStringList expected{QStringLiteral("5 link-text-generic"), QStringLiteral("5 link-broken"),
                               QStringLiteral("7 link-text-generic"), QStringLiteral("7 link-broken")};
    QCOMPARE(bodyFindings(), expected);
    // A title edit runs the page's own rules again, and the link findings stay.
    QVERIFY(model.setData(model.index(two, SiteModel::TitleColumn), QStringLiteral("Two, edited")));
    QCOMPARE(bodyFindings(), expected);
    QVERIFY(model.index(two, 0).data(SiteModel::CodesRole).toStringList().contains(QStringLiteral("orphan-page")));

    // Sorted by number (11 after 2), unlinked pages first.
    window.table().sortByColumn(SiteModel::LinksInColumn, Qt::AscendingOrder);
    const QAbstractItemModel &shown = *window.table().model();
    QCOMPARE(shown.index(0, SiteModel::LinksInColumn).data().toString(), QStringLiteral("0"));
    QCOMPARE(shown.index(11, SiteModel::PageColumn).data().toString(), QStringLiteral("more/1.html"));
    QCOMPARE(shown.index(12, SiteModel::PageColumn).data().toString(), QStringLiteral("index.html"));
    QCOMPARE(shown.index(13, SiteModel::PageColumn).data().toString(), QStringLiteral("about.html"));
}

void TestSiteWindow::choosingALinkFindingSelectsItsPage()
{
    Site site;
    writeLinkedSite(site);
    // Read against its base href, as the audit reads it: "index.html#team" names the root page.
    site.write(QStringLiteral("news/one.html"),
               "<!DOCTYPE html>\n<html><head><base href=\"../\"><title>One</title></head><body>\n"
               "<a href=\"index.html#team\">Team</a>\n<a href=\"gone.html\">Gone</a>\n</body></html>\n");
    ScriptedPlatform platform;
    SiteWindow window(platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(openSite(window, site));
    const auto select = [&](const QString &path) {
        window.table().setCurrentIndex(
            window.filter().mapFromSource(window.model().index(rowOf(window.model(), path), SiteModel::PageColumn)));
    };
    // Finds the first finding of the current page whose text starts with the prefix.
    const auto chooseFinding = [&](const QString &startingWith) {
        PageFindingsList &list = window.pageFindings();
        for (int i = 0; i < list.count(); ++i) {
            if (list.item(i)->text().startsWith(startingWith)) {
                // Enter, as a double-click does (the offscreen platform
                // delivers no double-click to a list).
                list.setCurrentRow(i);
                QTest::keyClick(&list, Qt::Key_Return);
                return true;
            }
        }
        return false;
    };
    // Maps the view's current index to the model's row and gives its path.
    const auto currentPath = [&] {
        return window.model().page(window.filter().mapToSource(window.table().currentIndex()).row()).path;
    };
    select(QStringLiteral("news/one.html"));
    // The page's findings, each on its line.
    QVERIFY(chooseFinding(QStringLiteral("line 3: ") + codeWords(pages::AuditCode::LinkFragmentMissing)));
    // Choosing the missing anchor moves to the page the link names: the root index.html, not
    // news/index.html.
    QCOMPARE(currentPath(), QStringLiteral("index.html"));
    // A broken link leads nowhere: the row stays, and the status bar says why.
    select(QStringLiteral("about.html"));
    QVERIFY(chooseFinding(QStringLiteral("line 7: ") + codeWords(pages::AuditCode::LinkBroken)));
    QCOMPARE(currentPath(), QStringLiteral("about.html"));
    // The status bar names the target that does not exist.
    QVERIFY(window.statusBar()->currentMessage().contains(QStringLiteral("news/gone.html")));
    // A finding not about a link asks for nothing.
    select(QStringLiteral("more/0.html"));
    QVERIFY(chooseFinding(QStringLiteral("line 1: ") + codeWords(pages::AuditCode::OrphanPage)));
    QCOMPARE(currentPath(), QStringLiteral("more/0.html"));
}

// The Indexable cell of each page: blocked where robots.txt keeps a page
// from crawlers, which its own robots line cannot undo; a page that also
// says noindex is not indexable for its own reason first, as --audit says.
void TestSiteWindow::robotsTxtBlocksWithABaseUrl_data()
{
    QTest::addColumn<bool>("baseUrl");
    QTest::addColumn<QByteArray>("newsRobots"); // news/one.html's robots line
    QTest::addColumn<QString>("news");          // its cell
    QTest::addColumn<QString>("about");
    // Without a base URL no crawler asks for the folder's robots.txt.
    QTest::newRow("no base URL") << false << QByteArray() << "yes"
                                 << "yes";
    // robots.txt disallows /news/, so news/one.html reads "blocked" once a base URL is set.
    QTest::newRow("blocked") << true << QByteArray() << "blocked"
                             << "yes";
    // The page's own noindex comes first, so its cell says "no".
    QTest::newRow("blocked and noindex") << true << QByteArray("noindex") << "no"
                                         << "yes";
}

void TestSiteWindow::robotsTxtBlocksWithABaseUrl()
{
    QFETCH(bool, baseUrl);
    QFETCH(QByteArray, newsRobots);
    Site site;
    // The same robots.txt for every row.
    site.write(QStringLiteral("robots.txt"), "User-agent: *\nDisallow: /news/\n");
    // Only the noindex row rewrites news/one.html with a robots element.
    if (!newsRobots.isEmpty())
        site.write(QStringLiteral("news/one.html"),
                   "<!DOCTYPE html>\n<html><head>\n<title>News one</title>\n<meta name=\"robots\" content=\"" +
                       newsRobots + "\">\n</head><body><p>Text</p></body></html>\n");
    ScriptedPlatform platform;
    SiteWindow window(platform);
    QVERIFY(openSite(window, site));
    if (baseUrl) {
        // Read again with the site's base URL, as typed into its defaults.
        SiteDefaults defaults;
        defaults.baseUrl = QStringLiteral("https://www.example.com/");
        window.defaultsForm().setDefaults(defaults);
        // Read a second time, so the new base URL takes effect.
        QVERIFY(openSite(window, site));
    }
    const auto indexable = [&](const QString &path) {
        return window.model().index(rowOf(window.model(), path), SiteModel::IndexableColumn);
    };
    QTEST(indexable(QStringLiteral("news/one.html")).data().toString(), "news");
    QTEST(indexable(QStringLiteral("about.html")).data().toString(), "about");
    // index.html expects the same cell as about.html.
    QTEST(indexable(QStringLiteral("index.html")).data().toString(), "about");
    const QStringList codes = window.model()
                                  .index(rowOf(window.model(), QStringLiteral("news/one.html")), 0)
                                  .data(SiteModel::CodesRole)
                                  .toStringList();
    // The blocked code is present exactly when the cell says "blocked".
    QCOMPARE(codes.contains(QStringLiteral("robots-txt-blocked")),
             indexable(QStringLiteral("news/one.html")).data() == QStringLiteral("blocked"));
    // The rest runs only for the row blocked without noindex.
    if (!baseUrl || !newsRobots.isEmpty())
        return;
    QVERIFY(indexable(QStringLiteral("news/one.html"))
                .data(Qt::ToolTipRole)
                .toString()
                .contains(pages::notIndexableName(pages::NotIndexable::Blocked)));
    // Sorted by the column, the blocked page stands apart from those indexable.
    window.table().sortByColumn(SiteModel::IndexableColumn, Qt::AscendingOrder);
    // Ascending, "blocked" sorts before "yes"; descending, it comes after both.
    QCOMPARE(window.filter().index(0, SiteModel::IndexableColumn).data().toString(), QStringLiteral("blocked"));
    window.table().sortByColumn(SiteModel::IndexableColumn, Qt::DescendingOrder);
    QCOMPARE(window.filter().index(2, SiteModel::IndexableColumn).data().toString(), QStringLiteral("blocked"));
    // The findings box finds it by its finding.
    auto *findings = window.findChild<FindingsFilter *>();
    // The box's items carry codes as data.
    findings->setCurrentIndex(findings->findData(QStringLiteral("robots-txt-blocked")));
    QCOMPARE(window.filter().rowCount(), 1);
    QCOMPARE(window.filter().index(0, SiteModel::PageColumn).data().toString(), QStringLiteral("news/one.html"));

    // Read for the crawler the defaults name: its own group replaces "*".
    site.write(QStringLiteral("robots.txt"),
               "User-agent: *\nDisallow: /news/\n\nUser-agent: bingbot\nDisallow: /about.html\n");
    // bingbot's own group disallows only /about.html.
    SiteDefaults defaults = window.defaultsForm().defaults();
    defaults.crawler = QStringLiteral("bingbot");
    window.defaultsForm().setDefaults(defaults);
    // Read again with the crawler from the defaults.
    QVERIFY(openSite(window, site));
    // For bingbot, /news/ is allowed and about.html is blocked.
    QCOMPARE(indexable(QStringLiteral("news/one.html")).data().toString(), QStringLiteral("yes"));
    QCOMPARE(indexable(QStringLiteral("about.html")).data().toString(), QStringLiteral("blocked"));
}

// With a base URL, the findings about robots.txt and sitemap.xml are
// counted beside the summary, on a button the keyboard reaches, which
// lists them in words.
void TestSiteWindow::siteFilesInTheSummary_data()
{
    QTest::addColumn<bool>("baseUrl");
    QTest::addColumn<QByteArray>("robots");
    QTest::addColumn<QByteArray>("sitemap"); // none when null
    QTest::addColumn<QString>("counts");     // the button's text; empty: hidden
    QTest::addColumn<QString>("listed");     // a line of its list

    // A robots.txt that allows everything and names the sitemap.
    const QByteArray named = "User-agent: *\nAllow: /\nSitemap: https://www.example.com/sitemap.xml\n";
    const QByteArray sitemap = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                               "<url><loc>https://www.example.com/about.html</loc></url>\n"
                               "<url><loc>https://www.example.com/gone.html</loc></url>\n"
                               "</urlset>\n";
    // Without a base URL the button stays hidden, even with a line robots.txt does not know.
    QTest::newRow("no base URL") << false << QByteArray("User-agent: *\nDisalow: /\n") << QByteArray() << QString()
                                 << QString();
    QTest::newRow("robots.txt") << true << QByteArray("User-agent: *\nDisalow: /\n") << QByteArray()
                                << "robots.txt: 2 findings"
                                << "robots.txt: line 2: " + codeWords(pages::AuditCode::RobotsTxtInvalid);
    QTest::newRow("sitemap.xml") << true << named << sitemap << "robots.txt: 0 findings; sitemap.xml: 1 finding"
                                 << "sitemap.xml: line 4: " + codeWords(pages::AuditCode::SitemapNotFound) +
                                        ": https://www.example.com/gone.html";
    // An empty robots value makes the test create a folder named robots.txt instead of a file.
    QTest::newRow("robots.txt a folder") << true << QByteArray() << QByteArray() << "robots.txt: cannot be read"
                                         << "robots.txt: cannot be read: not a regular file";
}

void TestSiteWindow::siteFilesInTheSummary()
{
    QFETCH(bool, baseUrl);
    QFETCH(QByteArray, robots);
    QFETCH(QByteArray, sitemap);
    QFETCH(QString, counts);
    QFETCH(QString, listed);
    Site site;
    // Only the folder row has empty robots bytes.
    if (robots.isEmpty())
        QVERIFY(QDir(site.dir.path()).mkdir(QStringLiteral("robots.txt")));
    else
        site.write(QStringLiteral("robots.txt"), robots);
    if (!sitemap.isNull())
        site.write(QStringLiteral("sitemap.xml"), sitemap);
    // Run from the folder above the site's: each file is still named below the site.
    const QString workingFolder = QDir::currentPath();
    // The working folder becomes the site's parent, and the guard restores it.
    QDir::setCurrent(QFileInfo(site.dir.path()).path());
    const auto restore = qScopeGuard([&] { QDir::setCurrent(workingFolder); });
    ScriptedPlatform platform;
    SiteWindow window(platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(openSite(window, site));
    if (baseUrl) {
        SiteDefaults defaults;
        defaults.baseUrl = QStringLiteral("https://www.example.com/");
        window.defaultsForm().setDefaults(defaults);
        // Read again so the base URL takes effect.
        QVERIFY(openSite(window, site));
    }
    auto *files = window.findChild<QPushButton *>(QStringLiteral("siteFiles"));
    QVERIFY(files);
    // The button shows only when there is something to count.
    QCOMPARE(files->isVisible(), !counts.isEmpty());
    if (counts.isEmpty())
        return;
    QCOMPARE(files->text(), counts);
    // The list is the button's description, read out by a screen reader.
    const QStringList lines = files->accessibleDescription().split(QLatin1Char('\n'));
    // The list is the accessible description, one line per finding.
    QVERIFY2(lines.contains(listed), qPrintable(lines.join(QLatin1Char('|'))));
    // Tab reaches the button.
    QVERIFY(files->focusPolicy() & Qt::TabFocus);
    // Pressed from the keyboard, it shows the list.
    files->setFocus();
    // Space presses the focused button, which shows the list through the platform.
    QTest::keyClick(files, Qt::Key_Space);
    QCOMPARE(platform.messages.size(), 1);
    QVERIFY(platform.messages.first().text.split(QLatin1Char('\n')).contains(listed));
    // Reading another folder drops what was said of this one's files.
    Site other;
    // Reading another folder hides the button.
    QVERIFY(openSite(window, other));
    QVERIFY(files->isHidden());
}

// QTEST_MAIN creates the application and runs each private slot, calling its _data slot first. The
// moc include builds the Q_OBJECT class declared in this source file.
QTEST_MAIN(TestSiteWindow)
#include "tst_sitewindow.moc"
