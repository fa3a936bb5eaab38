// The site layer's audit: what pages share, pages that cannot be read,
// auditing some pages again, cancelling, and the CSV form, as data (the
// command line's text and JSON are tst_commandline's).

#include "csvtable.h"
#include "siteaudit.h"
#include "sitepages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <atomic>

using namespace larkspire::pages;
using namespace larkspire::site;

namespace {

// A description long enough that the audit raises no finding about its length: the c.html row in
// csvReadsBack, which uses it, has no findings. Tests that use it therefore see only the findings
// they set up.
const QByteArray kLong = "Hand-made widgets and gadgets, cut and polished in our own workshop since 1921.";

QByteArray page(const QByteArray &title, const QByteArray &description)
{
    return "<html><head>\n<title>" + title + "</title>\n<meta name=description content=\"" + description +
           "\">\n</head></html>\n";
}

// Creates the parent folders first, so paths such as sub/c.htm or drafts/d.html can be written
// directly. A failed open records the test failure through QVERIFY, which returns from this
// helper.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The totals that auditPages returns, plus every row handed to its callback, in the order the
// callback received them.
struct Run
{
    AuditCounts counts;
    QList<AuditRow> rows;
};

// Expands the arguments through findPages and pagePaths, as the command line does, and collects
// each row. Threads 0 is the "every core" case in sharedValues_data. The tests index rows by
// position (rows[1] is b.html, rows[4] is sub/c.htm), and sharedValues expects the same list for
// one thread and for all cores. Rows must therefore arrive in page order whatever the thread
// count.
Run audit(const QStringList &arguments, int threads = 0, SiteAuditOptions options = {})
{
    Run r;
    // Only the thread count is set here; cancelled() builds its own RunControl so it can set
    // cancel.
    RunControl control;
    control.threads = threads;
    r.counts = auditPages(
        pagePaths(findPages(arguments)), options, [&](AuditRow &&row) { r.rows.append(std::move(row)); }, control);
    return r;
}

// Each finding of the rows as "page-below-site:line code (text)", in order.
QStringList findingsOf(const QList<AuditRow> &rows, const QString &site)
{
    QStringList shown;
    for (const AuditRow &row : rows) {
        // Each page path loses the site folder and its slash, and each text loses every "site/"
        // prefix. Messages that name another page, such as "(first: sub/c.htm)", then compare the
        // same whatever temporary folder the test got.
        for (const AuditFinding &f : row.audit.findings)
            shown << QStringLiteral("%1:%2 %3 (%4)")
                         .arg(row.page.mid(site.size() + 1))
                         .arg(f.line)
                         .arg(auditCodeName(f.code), QString(f.text).replace(site + "/", QString()));
    }
    return shown;
}

// The five pages of sharedValues: the same after trimming and collapsing
// white space; an empty one is not shared.
void writeSharingSite(const QString &site)
{
    // a.html and sub/c.htm share the title "Home" and kLong. b.html differs from kLong only in
    // white space: leading spaces, each ", " turned into ",\n  ", and a trailing space. Once
    // trimmed and collapsed it equals kLong, so three pages share the description and two share
    // the title.
    write(site + "/a.html", page("Home", kLong));
    write(site + "/b.html", page("About", "  " + QByteArray(kLong).replace(", ", ",\n  ") + " "));
    write(site + "/sub/c.htm", page("Home", kLong));
    // d.html and e.html have the same blank title and empty description. kSharingFindings reports
    // them only as empty, never as duplicates of each other.
    write(site + "/d.html", page(" ", ""));
    write(site + "/e.html", page(" ", ""));
}

// Nine findings in row order. "N other pages" counts the rest of the pages sharing the value, and
// "first" names the first of them in row order. The description is shared by a, b and sub/c, so
// a.html reads "2 other pages (first: b.html)", while b and sub/c both name a.html. Only a and
// sub/c share the title, because b's is "About", so a.html names sub/c.htm.
const QStringList kSharingFindings{
    "a.html:2 title-duplicate (title: the same as on 1 other page (first: sub/c.htm))",
    "a.html:3 description-duplicate (description: the same as on 2 other pages (first: b.html))",
    "b.html:3 description-duplicate (description: the same as on 2 other pages (first: a.html))",
    "d.html:2 title-empty (title: empty)",
    "d.html:3 description-empty (description: empty)",
    "e.html:2 title-empty (title: empty)",
    "e.html:3 description-empty (description: empty)",
    "sub/c.htm:2 title-duplicate (title: the same as on 1 other page (first: a.html))",
    "sub/c.htm:3 description-duplicate (description: the same as on 2 other pages (first: a.html))",
};

} // namespace

// Each test writes a small site as files and audits it through the site layer, comparing findings,
// rows and counts.
class TestSiteAudit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void sharedValues_data();
    void sharedValues();
    void sharedAmongIndexable_data();
    void sharedAmongIndexable();
    void rootNamingItself_data();
    void rootNamingItself();
    void siteWide_data();
    void siteWide();
    void ignored();
    void links();
    void someAuditedAgain();
    void unreadablePage();
    void cancelled();
    void csvReadsBack();
    void robots_data();
    void robots();
    void robotsUnreadable();
    void sitemap_data();
    void sitemap();

private:
    // Replaced by init() before each test function and each data row, so every case starts from an
    // empty folder. The previous temporary folder is removed when its QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The folder named "site" inside the temporary folder. init() does not create it; the first
    // write() does, through mkpath.
    QString m_site;
};

void TestSiteAudit::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A temporary folder that could not be created fails the case here, before any page is
    // written.
    QVERIFY(m_dir->isValid());
    m_site = m_dir->filePath(QStringLiteral("site"));
}

void TestSiteAudit::sharedValues_data()
{
    // One thread against all cores shows that the cross-page findings and the row order do not
    // depend on threading.
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << 1;
    QTest::newRow("every core") << 0;
}

void TestSiteAudit::sharedValues()
{
    QFETCH(int, threads);
    writeSharingSite(m_site);
    const Run r = audit({m_site}, threads);
    QCOMPARE(findingsOf(r.rows, m_site), kSharingFindings);
    QCOMPARE(r.counts.pages, 5);
    // 9 = 3 description duplicates (a, b, sub/c) + 2 title duplicates (a, sub/c) + 2 empty titles
    // + 2 empty descriptions (d, e).
    QCOMPARE(r.counts.findings, 9);
    QCOMPARE(r.counts.byCode[size_t(AuditCode::DescriptionDuplicate)], 3);
    QCOMPARE(r.counts.byCode[size_t(AuditCode::TitleDuplicate)], 2);
    QCOMPARE(r.counts.byCode[size_t(AuditCode::TitleEmpty)], 2);
    QCOMPARE(r.counts.byCode[size_t(AuditCode::DescriptionEmpty)], 2);
}

// Search engines list only indexable pages: a page they will not list
// shares its title and description with none, and is counted as such.
// Audited as the command line does, with the head's checks and the folder
// as the site root.
void TestSiteAudit::sharedAmongIndexable_data()
{
    QTest::addColumn<QByteArray>("head"); // b.html's extra line
    QTest::addColumn<QString>("base");    // empty: no base URL
    QTest::addColumn<QStringList>("findings");
    QTest::addColumn<QString>("reason"); // why b.html cannot be indexed; empty: it can

    // b.html indexable: each of the three pages shares its title and description with two others.
    const QStringList all{"a.html:2 title-duplicate (title: the same as on 2 other pages (first: b.html))",
                          "a.html:3 description-duplicate (description: the same as on 2 other pages (first: b.html))",
                          "b.html:2 title-duplicate (title: the same as on 2 other pages (first: a.html))",
                          "b.html:3 description-duplicate (description: the same as on 2 other pages (first: a.html))",
                          "c.html:2 title-duplicate (title: the same as on 2 other pages (first: a.html))",
                          "c.html:3 description-duplicate (description: the same as on 2 other pages (first: a.html))"};
    // b.html left out: a.html and c.html share with only each other, so each counts "1 other page"
    // and names the other as first.
    const QStringList shared{
        "a.html:2 title-duplicate (title: the same as on 1 other page (first: c.html))",
        "a.html:3 description-duplicate (description: the same as on 1 other page (first: c.html))",
        "c.html:2 title-duplicate (title: the same as on 1 other page (first: a.html))",
        "c.html:3 description-duplicate (description: the same as on 1 other page (first: a.html))",
    };
    // b.html keeps its own line-4 finding from the spliced head line, placed between a's and c's
    // lines so the list stays in row order.
    const auto sharedAnd = [&](const QString &b) { return QStringList{shared[0], shared[1], b, shared[2], shared[3]}; };
    const auto allAnd = [&](const QString &b) {
        return QStringList{all[0], all[1], all[2], all[3], b, all[4], all[5]};
    };
    // The finding raised whenever a canonical href has no scheme and host, whether it names
    // another page or the page itself.
    const QString relative("b.html:4 canonical-relative (canonical: \"%1\" is not an absolute address, which search "
                           "engines ask for)");

    // An author meta changes nothing about indexing, so every page still shares with two others.
    QTest::newRow("indexable") << QByteArray("<meta name=author content=x>") << QString() << all << QString();
    // The robots value is matched case-insensitively within a comma list: "NOINDEX" beside
    // "follow" still keeps the page out.
    QTest::newRow("noindex") << QByteArray("<meta name=robots content=\"follow, NOINDEX\">") << QString()
                             << sharedAnd("b.html:4 robots-noindex (robots: asks search engines not to index the "
                                          "page (\"follow, NOINDEX\"))")
                             << "noindex";
    // "none" counts as noindex too, and the finding quotes it as written.
    QTest::newRow("none") << QByteArray("<meta name=robots content=none>") << QString()
                          << sharedAnd("b.html:4 robots-noindex (robots: asks search engines not to index the page "
                                       "(\"none\"))")
                          << "noindex";
    QTest::newRow("canonical to another page, by path")
        << QByteArray("<link rel=canonical href=\"a.html\">") << QString() << sharedAnd(relative.arg("a.html"))
        << "canonicalised";
    // With no base URL, an absolute address naming a.html still takes b.html out of the shared
    // set, and raises no canonical-relative finding.
    QTest::newRow("canonical to another page, by path from the root")
        << QByteArray("<link rel=canonical href=\"https://example.com/a.html\">") << QString() << shared
        << "canonicalised";
    QTest::newRow("canonical to another page, by address")
        << QByteArray("<link rel=canonical href=\"https://example.com/a.html\">") << "https://example.com/" << shared
        << "canonicalised";
    // "./b.html#top" resolves to b.html itself once the dot segment and fragment are dropped.
    // b.html stays indexable and shares with both others, yet still gets the relative-address
    // finding.
    QTest::newRow("canonical to the page itself, by path")
        << QByteArray("<link rel=canonical href=\"./b.html#top\">") << QString() << allAnd(relative.arg("./b.html#top"))
        << QString();
    // With a base URL, the absolute address resolves to b.html itself, so nothing changes from the
    // indexable case.
    QTest::newRow("canonical to the page itself, by address")
        << QByteArray("<link rel=canonical href=\"https://example.com/b.html\">") << "https://example.com/" << all
        << QString();
    // A refresh that carries an address makes the page a redirect, which search engines do not
    // list.
    QTest::newRow("redirect") << QByteArray("<meta http-equiv=refresh content=\"0; url=a.html\">") << QString()
                              << shared << "redirect";
    // A refresh with only a delay and no address is not a redirect, and the page stays indexable.
    QTest::newRow("refresh without an address")
        << QByteArray("<meta http-equiv=refresh content=\"30\">") << QString() << all << QString();
}

void TestSiteAudit::sharedAmongIndexable()
{
    QFETCH(QByteArray, head);
    QFETCH(QString, base);
    QFETCH(QStringList, findings);
    QFETCH(QString, reason);
    const QByteArray title = "Hand-made widgets from our own workshop";
    write(m_site + "/a.html", page(title, kLong));
    write(m_site + "/b.html", QByteArray(page(title, kLong)).replace("</head>", head + "\n</head>"));
    write(m_site + "/c.html", page(title, kLong));
    SiteAuditOptions options;
    options.head = AuditOptions{};
    // The fourth argument is the clean-URLs switch, as siteWide passes it. QVERIFY then makes sure
    // an addressing came back before it is dereferenced by the audit.
    options.addressing = siteAddressing(base, {}, {m_site}, false).addressing;
    QVERIFY(options.addressing);
    const Run r = audit({m_site}, 0, options);
    QCOMPARE(findingsOf(r.rows, m_site), findings);
    // rows[1] is b.html, because rows arrive in page order a, b, c. An indexable page has no
    // reason, so its name compares as the empty string.
    QCOMPARE(r.rows[1].audit.notIndexable ? notIndexableName(*r.rows[1].audit.notIndexable) : QString(), reason);
    QCOMPARE(r.counts.notIndexable, reason.isEmpty() ? 0 : 1);
}

// Without a base URL: the root page whose canonical names the folder the
// other pages' canonicals show the site served under names itself.
void TestSiteAudit::rootNamingItself_data()
{
    QTest::addColumn<QString>("root"); // index.html's canonical
    QTest::addColumn<QString>("a");    // a.html's; empty: none
    QTest::addColumn<QString>("b");    // sub/b.html's; empty: none
    QTest::addColumn<QString>("reason");

    // Both other pages' canonicals sit under the same folder, which is the folder the root's
    // canonical must name for it to count as naming itself.
    const QString a("https://ex.example/3.11/a.html");
    const QString b("https://ex.example/3.11/sub/b.html");
    QTest::newRow("the folder the others share") << "https://ex.example/3.11/" << a << b << QString();
    QTest::newRow("its index page") << "https://ex.example/3.11/index.html" << a << b << QString();
    // A single other page showing the folder is enough to read it as where the site is served.
    QTest::newRow("one other page") << "https://ex.example/3.11/" << a << QString() << QString();
    // The site served at the host's root: the root's "/" agrees with the others, so it names
    // itself.
    QTest::newRow("the host's root") << "https://ex.example/"
                                     << "https://ex.example/a.html"
                                     << "https://ex.example/sub/b.html" << QString();
    // The root naming a folder the other pages do not show reads as pointing elsewhere, so it is
    // canonicalised.
    QTest::newRow("another folder") << "https://ex.example/3.10/" << a << b << "canonicalised";
    QTest::newRow("another host") << "https://other.example/3.11/" << a << b << "canonicalised";
    // The other pages show different folders, so no single folder can be taken as the site's, and
    // the root counts as canonicalised.
    QTest::newRow("the others disagree") << "https://ex.example/3.11/" << a << "https://ex.example/3.10/sub/b.html"
                                         << "canonicalised";
    // With no other canonical to show the folder, the root's canonical is not taken as naming
    // itself.
    QTest::newRow("no other canonical") << "https://ex.example/3.11/" << QString() << QString() << "canonicalised";
    // The root naming a.html's address names another page, not itself.
    QTest::newRow("another page under it") << a << a << b << "canonicalised";
}

void TestSiteAudit::rootNamingItself()
{
    QFETCH(QString, root);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, reason);
    const auto withCanonical = [](const QByteArray &title, const QString &href) {
        QByteArray bytes = page(title, kLong);
        if (!href.isEmpty())
            bytes.replace("</head>", "<link rel=canonical href=\"" + href.toUtf8() + "\">\n</head>");
        return bytes;
    };
    write(m_site + "/index.html", withCanonical("Hand-made widgets from our own workshop", root));
    write(m_site + "/a.html", withCanonical("Gadgets cut and polished in our workshop", a));
    write(m_site + "/sub/b.html", withCanonical("Widgets and gadgets made to your measure", b));
    SiteAuditOptions options;
    options.head = AuditOptions{};
    options.addressing = siteAddressing({}, {}, {m_site}, false).addressing;
    QVERIFY(options.addressing);
    const Run r = audit({m_site}, 0, options);
    QCOMPARE(r.rows.size(), 3);
    for (const AuditRow &row : r.rows) {
        const bool isRoot = row.page.endsWith("/index.html");
        const std::optional<NotIndexable> &why = row.audit.notIndexable;
        // Only index.html may carry the expected reason; a.html and sub/b.html must stay indexable
        // in every row.
        QCOMPARE(why ? notIndexableName(*why) : QString(), isRoot ? reason : QString());
    }
    QCOMPARE(r.counts.notIndexable, reason.isEmpty() ? 0 : 1);
}

// With a base URL: canonical links under it that name no page named, and
// og:image addresses under it whose file is not below the site root. "NAME"
// is a page (a.html and b.html as found, sub/c.html holding the links; an
// index.html) or, for an image, an empty file.
void TestSiteAudit::siteWide_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("cleanUrls");
    QTest::addColumn<QStringList>("files"); // besides a.html, b.html and sub/c.html
    QTest::addColumn<QString>("canonical"); // sub/c.html's
    QTest::addColumn<QString>("image");     // sub/c.html's og:image
    QTest::addColumn<QStringList>("found"); // "line code target" of sub/c.html

    const QString base("https://example.com/");
    const QStringList none;
    const QStringList img{"img/a.png", "img/a b.png", QString::fromUtf8("img/é.png")};
    const auto canonical = [](const QString &target) { return QStringList{"3 canonical-not-found " + target}; };
    const auto image = [](const QString &file) { return QStringList{"4 og-image-not-found " + file}; };

    QTest::newRow("a page named") << base << false << img << "https://example.com/b.html"
                                  << "https://example.com/img/a.png" << none;
    QTest::newRow("no such page") << base << false << img << "https://example.com/gone.html"
                                  << "https://example.com/img/a.png" << canonical("https://example.com/gone.html");
    // Both relative hrefs resolve against sub/c.html, so "../b.html" names b.html and
    // "../img/a.png" names img/a.png.
    QTest::newRow("relative, resolved against the page") << base << false << img << "../b.html"
                                                         << "../img/a.png" << none;
    // "gone.html" resolves under sub/, where there is no such page. The finding shows the href as
    // written, because the row's canonical is what gets printed.
    QTest::newRow("relative, no such page") << base << false << img << "gone.html"
                                            << "../img/a.png" << canonical("gone.html");
    QTest::newRow("the page itself, a fragment") << base << false << img << "https://example.com/sub/c.html#top"
                                                 << "/img/a.png" << none;
    // With an index.html at the site root, the base's own address names that page.
    QTest::newRow("a folder's index page")
        << base << false << (QStringList(img) << "index.html") << "https://example.com/"
        << "https://example.com/img/a.png" << none;
    // "/sub" without its slash is reported even though a folder sub holds c.html: only the slashed
    // form would name a folder's page.
    QTest::newRow("a folder without its slash")
        << base << false << (QStringList(img) << "index.html") << "https://example.com/sub"
        << "https://example.com/img/a.png" << canonical("https://example.com/sub");
    // With clean URLs, "/b" names b.html; the next row shows the same address not found when the
    // switch is off.
    QTest::newRow("clean URLs") << base << true << img << "https://example.com/b"
                                << "https://example.com/img/a.png" << none;
    QTest::newRow("clean URLs not given") << base << false << img << "https://example.com/b"
                                          << "https://example.com/img/a.png" << canonical("https://example.com/b");
    // Addresses outside the base are not checked at all, even though neither file exists.
    QTest::newRow("outside the base") << base << false << none << "https://other.example/gone.html"
                                      << "https://cdn.example/gone.png" << none;
    // A base with a path prefix and no trailing slash still maps "/docs/…" onto the site root.
    QTest::newRow("a path prefix") << "https://example.com/docs" << false << img << "https://example.com/docs/b.html"
                                   << "https://example.com/docs/img/a.png" << none;
    // The missing image is shown as a file path below the site root (img/a.png), not as the
    // address.
    QTest::newRow("a path prefix, missing")
        << "https://example.com/docs" << false << none << "https://example.com/docs/gone.html"
        << "https://example.com/docs/img/a.png"
        << (QStringList{"3 canonical-not-found https://example.com/docs/gone.html", "4 og-image-not-found img/a.png"});
    QTest::newRow("no image file") << base << false << none << "https://example.com/b.html"
                                   << "https://example.com/img/a.png" << image("img/a.png");
    QTest::newRow("an encoded space") << base << false << img << "https://example.com/b.html"
                                      << "https://example.com/img/a%20b.png" << none;
    QTest::newRow("non-ASCII, encoded") << base << false << img << "https://example.com/b.html"
                                        << "https://example.com/img/%C3%A9.png" << none;
    // "img/" names a folder, not a file, so it is reported, with the file shown as "img".
    QTest::newRow("an image that is a folder") << base << false << img << "https://example.com/b.html"
                                               << "https://example.com/img/" << image("img");
    // Without a base URL there is nothing to place absolute addresses under, so neither check
    // runs.
    QTest::newRow("no base URL") << QString() << false << none << "https://example.com/gone.html"
                                 << "https://example.com/img/gone.png" << none;
}

void TestSiteAudit::siteWide()
{
    QFETCH(QString, base);
    QFETCH(bool, cleanUrls);
    QFETCH(QStringList, files);
    QFETCH(QString, canonical);
    QFETCH(QString, image);
    QFETCH(QStringList, found);
    write(m_site + "/a.html", page("A", kLong));
    write(m_site + "/b.html", page("B", kLong));
    write(m_site + "/sub/c.html", "<html><head>\n<title>C</title>\n<link rel=canonical href=\"" + canonical.toUtf8() +
                                      "\">\n<meta property=og:image content=\"" + image.toUtf8() +
                                      "\">\n</head></html>\n");
    // Extra .html files get a full page so they count as pages. Any other file, such as an image,
    // is written empty, since only its existence matters.
    for (const QString &file : files)
        write(m_site + "/" + file, file.endsWith(".html") ? page("I", kLong) : QByteArray());
    SiteAuditOptions options;
    options.head = AuditOptions{};
    options.addressing = siteAddressing(base, {}, {m_site}, cleanUrls).addressing;
    QVERIFY(options.addressing);
    const Run r = audit({m_site}, 0, options);
    QStringList shown;
    for (const AuditRow &row : r.rows) {
        for (const AuditFinding &f : row.audit.findings) {
            // Only the two site-wide codes are compared here; the head's other findings on these
            // pages are skipped.
            if (f.code != AuditCode::CanonicalNotFound && f.code != AuditCode::OgImageNotFound)
                continue;
            QVERIFY2(row.page.endsWith("/sub/c.html"), qPrintable(row.page));
            QVERIFY(f.text.isEmpty()); // worded by the front end, from the row
            // The target comes from the row, not the finding: the canonical as written for
            // canonical-not-found, and the image's file path below the site root for
            // og-image-not-found.
            shown << QStringLiteral("%1 %2 %3")
                         .arg(f.line)
                         .arg(auditCodeName(f.code), f.code == AuditCode::CanonicalNotFound
                                                         ? row.audit.canonical.value_or("?")
                                                         : row.ogImageFile.mid(m_site.size() + 1));
        }
    }
    QCOMPARE(shown, found);
    // The counts must hold exactly the findings shown, so none of these codes was counted on any
    // other page.
    QCOMPARE(r.counts.byCode[size_t(AuditCode::CanonicalNotFound)] +
                 r.counts.byCode[size_t(AuditCode::OgImageNotFound)],
             int(found.size()));
}

// Ignored codes leave the rows and the counts, those found across pages too.
void TestSiteAudit::ignored()
{
    writeSharingSite(m_site);
    SiteAuditOptions options;
    // Ignored entries are indexed by the code's enum value, like byCode.
    options.ignored[size_t(AuditCode::TitleDuplicate)] = true;
    options.ignored[size_t(AuditCode::DescriptionEmpty)] = true;
    const Run r = audit({m_site}, 0, options);
    QCOMPARE(findingsOf(r.rows, m_site),
             (QStringList{
                 "a.html:3 description-duplicate (description: the same as on 2 other pages (first: b.html))",
                 "b.html:3 description-duplicate (description: the same as on 2 other pages (first: a.html))",
                 "d.html:2 title-empty (title: empty)",
                 "e.html:2 title-empty (title: empty)",
                 "sub/c.htm:3 description-duplicate (description: the same as on 2 other pages (first: a.html))",
             }));
    // 9 findings less the 2 title duplicates and the 2 empty descriptions leaves 5, while the
    // empty titles are still counted.
    QCOMPARE(r.counts.findings, 5);
    QCOMPARE(r.counts.byCode[size_t(AuditCode::TitleDuplicate)], 0);
    QCOMPARE(r.counts.byCode[size_t(AuditCode::DescriptionEmpty)], 0);
    QCOMPARE(r.counts.byCode[size_t(AuditCode::TitleEmpty)], 2);
}

// The link check through the audit: a redirect known even where its
// canonical is what keeps it unlisted, files not there, an orphan, and no
// graph at all when the four codes are ignored.
void TestSiteAudit::links()
{
    write(m_site + "/index.html", "<title>Home</title>\n<a href=\"moved.html\">m</a>\n<a href=\"gone.html\">g</a>\n"
                                  "<img src=\"x.png\" alt=\"x\">\n");
    // moved.html both refreshes to new.html and names it as canonical. The expected
    // link-to-redirect shows the redirect is still known even though its canonical alone would
    // keep it unlisted.
    write(m_site + "/moved.html", "<meta http-equiv=\"refresh\" content=\"0; URL=new.html\">\n"
                                  "<link rel=\"canonical\" href=\"new.html\">\n<a href=\"new.html\">n</a>\n");
    write(m_site + "/new.html", "<title>New</title>\n");
    write(m_site + "/lonely.html", "<title>Lonely</title>\n");
    SiteAuditOptions options;
    options.head = larkspire::pages::AuditOptions{};
    // Built with the site folder as the second argument and no base URL or roots, unlike the other
    // tests.
    options.addressing = siteAddressing({}, m_site, {}, false).addressing;
    options.links = true;
    const auto linkFindings = [&](const Run &r) {
        QStringList shown;
        for (const AuditRow &row : r.rows) {
            for (const AuditFinding &f : row.audit.findings) {
                // Takes every code from LinkBroken onward in enum order, treating those as the
                // link codes.
                if (f.code >= AuditCode::LinkBroken)
                    shown << QStringLiteral("%1:%2 %3 %4")
                                 .arg(row.page.mid(m_site.size() + 1))
                                 .arg(f.line)
                                 .arg(auditCodeName(f.code), f.href.value_or(QStringLiteral("-")));
            }
        }
        return shown;
    };
    const Run checked = audit({m_site}, 0, options);
    QCOMPARE(linkFindings(checked),
             (QStringList{"index.html:2 link-to-redirect moved.html", "index.html:3 link-broken gone.html",
                          "index.html:4 link-broken x.png", "lonely.html:1 orphan-page -"}));
    // The four relative references: three in index.html and the one in moved.html.
    QCOMPARE(checked.counts.linksInternal, 4);
    // With all four link codes ignored, the link graph is not built at all: -1 in both the totals
    // and the rows marks counts that were not taken.
    for (const AuditCode code :
         {AuditCode::LinkBroken, AuditCode::LinkFragmentMissing, AuditCode::LinkToRedirect, AuditCode::OrphanPage})
        options.ignored[size_t(code)] = true;
    const Run ignored = audit({m_site}, 0, options);
    QVERIFY(linkFindings(ignored).isEmpty());
    QCOMPARE(ignored.counts.linksInternal, -1);
    QCOMPARE(ignored.rows.front().linksIn, -1);
}

// A front end that holds every row audits the pages it changed again, alone,
// and finds what the pages now share across all of them.
void TestSiteAudit::someAuditedAgain()
{
    writeSharingSite(m_site);
    // The first full audit; rows[4] is sub/c.htm, the last in row order.
    QList<AuditRow> rows = audit({m_site}).rows;
    // c.htm gets a title of its own: a.html's title is no longer shared.
    write(m_site + "/sub/c.htm", page("Contact", kLong));
    SiteAuditOptions alone;
    // With acrossPages false, the single page is compared with no other, which is why the row
    // below has no findings at all.
    alone.acrossPages = false;
    const Run again = audit({m_site + "/sub/c.htm"}, 0, alone);
    QCOMPARE(again.rows.size(), 1);
    QCOMPARE(findingsOf(again.rows, m_site), QStringList()); // alone, it shares nothing
    rows[4] = again.rows[0];
    // Recomputes the shared-value findings over the full list now that the replaced row holds
    // sub/c.htm's new title.
    findShared(rows);
    QStringList expected = kSharingFindings;
    // The description is still shared by all three pages, so only the two title duplicates
    // disappear; the description findings keep their counts and first pages.
    expected.removeAll("a.html:2 title-duplicate (title: the same as on 1 other page (first: sub/c.htm))");
    expected.removeAll("sub/c.htm:2 title-duplicate (title: the same as on 1 other page (first: a.html))");
    QCOMPARE(findingsOf(rows, m_site), expected);
}

void TestSiteAudit::unreadablePage()
{
    write(m_site + "/a.html", page("Home", kLong));
    // A named pipe exists as a path but is not a regular file. It also must not be opened for
    // reading, which would wait for a writer.
    QCOMPARE(::mkfifo(QFile::encodeName(m_site + "/pipe.html").constData(), 0600), 0);
    // Pages given directly, including one that does not exist; rows keep the order the paths were
    // given.
    const Run r = audit({m_site + "/missing.html", m_site + "/pipe.html", m_site + "/a.html"});
    QCOMPARE(r.counts.unreadable, 2);
    // pages counts only pages that were read, so the two unreadable paths do not count in it.
    QCOMPARE(r.counts.pages, 1);
    QCOMPARE(r.counts.findings, 0);
    QCOMPARE(r.rows.size(), 3);
    QCOMPARE(r.rows[0].problem, ReadProblem::CannotRead);
    // The reason text is the system's message for a missing file.
    QCOMPARE(r.rows[0].systemReason, QStringLiteral("No such file or directory"));
    QCOMPARE(r.rows[1].problem, ReadProblem::NotRegularFile);
    QCOMPARE(r.rows[2].problem, ReadProblem::None);
    QCOMPARE(r.rows[2].audit.title, QStringLiteral("Home"));
}

void TestSiteAudit::cancelled()
{
    QStringList pages;
    for (int i = 0; i < 40; ++i) {
        // Zero-padded names (p00 … p39) keep the file names in the same order as their numbers.
        pages << m_site + QStringLiteral("/p%1.html").arg(i, 2, 10, QLatin1Char('0'));
        write(pages.back(), page("T" + QByteArray::number(i), kLong));
    }
    std::atomic<bool> cancel{true}; // before anything begins
    RunControl control;
    control.cancel = &cancel;
    QList<AuditRow> rows;
    // Called directly with the page list and default options, skipping findPages.
    const AuditCounts counts = auditPages(
        pages, {}, [&](AuditRow &&row) { rows.append(std::move(row)); }, control);
    // Even with nothing begun, every page still gets a row, marked notBegun and in the order
    // given.
    QCOMPARE(counts.notBegun, 40);
    QCOMPARE(counts.pages, 0);
    QCOMPARE(rows.size(), 40);
    QVERIFY(rows[39].notBegun);
    QCOMPARE(rows[39].page, pages[39]);
}

void TestSiteAudit::csvReadsBack()
{
    // Values that need CSV quoting: a comma and double quotes in the author, a comma, newline and
    // a numeric character reference in the description, a canonical padded with spaces, and an
    // image path with a space. The expected row shows the reference decoded and the canonical
    // trimmed.
    write(m_site + "/a.html", "<html><head><title>T</title><meta name=author content='Acme, \"Inc\"'>"
                              "<meta name=description content='one,\ntwo &#x1F600;'><meta name=keywords content='a, b'>"
                              "<meta name=robots content=all><link rel=canonical href=' https://example.com/a '>"
                              "<meta property=og:image content='/img/a b.png'></head></html>");
    // b.html is noindex and, as the expected rows show, a.html is not indexable either. Only
    // c.html is indexable, so the title "T" the three pages share raises no duplicate finding.
    write(m_site + "/b.html",
          QByteArray(page("T", kLong)).replace("</head>", "<meta name=robots content=noindex>\n</head>"));
    write(m_site + "/c.html", page("T", kLong));
    const Run r = audit({m_site});
    // The header line first, then one CSV row per audit row, in row order.
    QByteArray csv = auditCsvHeader();
    for (const AuditRow &row : r.rows)
        csv += auditCsvRow(row);
    // Parsing the CSV back must give the exact strings, showing that the quoting survives commas,
    // quotes and newlines.
    const CsvRead read = readCsv(csv);
    QVERIFY2(read.ok(), qPrintable(csvErrorText(read.fault.error)));
    // The author meta's value lands in the column named "company", and the findings column holds
    // code names.
    QCOMPARE(read.rows, (QList<QStringList>{
                            auditCsvColumns(),
                            {m_site + "/a.html", "Acme, \"Inc\"", QString::fromUtf8("one,\ntwo 😀"), "a, b", "T", "all",
                             "https://example.com/a", "/img/a b.png", "false", "description-short", ""},
                            {m_site + "/b.html", "", QString::fromUtf8(kLong), "", "T", "noindex", "", "", "false",
                             "robots-noindex", ""},
                            {m_site + "/c.html", "", QString::fromUtf8(kLong), "", "T", "", "", "", "true", "", ""}}));
    QCOMPARE(auditCsvColumns(), (QStringList{"page", "company", "description", "keywords", "title", "robots",
                                             "canonical", "image", "indexable", "findings", "read-as"}));
}

// A sitemap of the addresses given, one loc a line from line 3.
QByteArray urlset(const QList<QByteArray> &locs)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (const QByteArray &loc : locs)
        xml += "<url><loc>" + loc + "</loc></url>\n";
    return xml + "</urlset>\n";
}

// robots.txt: which one is read, the pages it keeps the crawler from (the
// group naming it replacing "*"), and its own findings; ignored codes leave
// the files as they leave the rows.
void TestSiteAudit::robots_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QByteArray>("rootRobots");  // the site root's robots.txt; null: none
    QTest::addColumn<QByteArray>("givenRobots"); // --robots-txt's; null: none given
    QTest::addColumn<QString>("crawler");
    QTest::addColumn<QStringList>("ignored");
    QTest::addColumn<QStringList>("pageFound"); // "page reason robots.txt-line code"
    QTest::addColumn<QStringList>("fileFound"); // "line code"

    const QString base("https://example.com/");
    const QByteArray trap = "User-agent: *\nDisallow: /private/\n\nUser-agent: Googlebot\nDisallow: /drafts/\n";
    const QStringList none;
    // d.html says noindex but sits under /drafts/, so its reason is noindex and its code
    // noindex-blocked. e.html has no noindex and is simply blocked.
    const QStringList googlebot{"drafts/d.html noindex 5 noindex-blocked",
                                "drafts/e.html blocked 5 robots-txt-blocked"};
    QTest::newRow("the Googlebot group replaces *")
        << base << trap << QByteArray() << "Googlebot" << none << googlebot << QStringList{"0 robots-txt-no-sitemap"};
    QTest::newRow("another crawler gets *")
        << base << trap << QByteArray() << "Bingbot" << none
        << QStringList{"private/p.html blocked 2 robots-txt-blocked"} << QStringList{"0 robots-txt-no-sitemap"};
    QTest::newRow("no robots.txt") << base << QByteArray() << QByteArray() << "Googlebot" << none << none << none;
    // With the site served under /docs/, the site root's robots.txt is not the host's, so it is
    // not read.
    QTest::newRow("a path prefix: the folder's is not the host's")
        << "https://example.com/docs/" << trap << QByteArray() << "Googlebot" << none << none << none;
    QTest::newRow("a path prefix, robots.txt given")
        << "https://example.com/docs/" << trap
        << QByteArray("User-agent: *\nDisallow: /docs/private/\nSitemap: https://example.com/docs/sitemap.xml\n")
        << "Googlebot" << none << QStringList{"private/p.html blocked 2 robots-txt-blocked"} << none;
    // A given file replaces the root's; an empty Disallow blocks nothing.
    QTest::newRow("given instead of the root's")
        << base << trap << QByteArray("User-agent: *\nDisallow:\n") << "Googlebot" << none << none
        << QStringList{"0 robots-txt-no-sitemap"};
    QTest::newRow("rejected lines; a rule outside any group blocks nothing")
        << base
        << QByteArray("Disallow: /private/\nSitemap: /sitemap.xml\nUser-agent: *\nNoindex /x\nDisallow: drafts\n")
        << QByteArray() << "Googlebot" << none << none
        << QStringList{"1 robots-txt-invalid", "2 robots-txt-invalid", "4 robots-txt-invalid", "5 robots-txt-invalid"};
    // Ignoring noindex-blocked leaves d.html without any blocking finding: it is not given
    // robots-txt-blocked instead.
    QTest::newRow("ignored") << base << trap << QByteArray() << "Googlebot"
                             << QStringList{"robots-txt-no-sitemap", "noindex-blocked"}
                             << QStringList{"drafts/e.html blocked 5 robots-txt-blocked"} << none;
}

void TestSiteAudit::robots()
{
    QFETCH(QString, base);
    QFETCH(QByteArray, rootRobots);
    QFETCH(QByteArray, givenRobots);
    QFETCH(QString, crawler);
    QFETCH(QStringList, ignored);
    QFETCH(QStringList, pageFound);
    QFETCH(QStringList, fileFound);
    write(m_site + "/open.html", page("O", kLong));
    write(m_site + "/private/p.html", page("P", kLong));
    write(m_site + "/drafts/d.html", "<html><head><meta name=robots content=noindex></head></html>");
    write(m_site + "/drafts/e.html", page("E", kLong));
    // A null array means no file; an empty one would still be written.
    if (!rootRobots.isNull())
        write(m_site + "/robots.txt", rootRobots);
    const QString given = m_dir->filePath("given-robots.txt");
    if (!givenRobots.isNull())
        write(given, givenRobots);

    SiteAuditOptions options;
    options.head = AuditOptions{};
    options.addressing = siteAddressing(base, {}, {m_site}, false).addressing;
    QVERIFY(options.addressing);
    // An empty path means no robots.txt was given, so the one at the site root is read, if there
    // is one.
    options.robots = siteRobots(*options.addressing, givenRobots.isNull() ? QString() : given, crawler);
    for (const QString &name : ignored)
        options.ignored[size_t(*auditCodeNamed(name))] = true;
    const Run r = audit({m_site}, 0, options);

    QStringList shown;
    int robotsCodes = 0;
    for (const AuditRow &row : r.rows) {
        for (const AuditFinding &f : row.audit.findings) {
            if (f.code != AuditCode::RobotsTxtBlocked && f.code != AuditCode::NoindexBlocked)
                continue;
            // The robots.txt line reported comes from the row's robotsLine, not from the finding.
            shown << QStringLiteral("%1 %2 %3 %4")
                         .arg(row.page.mid(m_site.size() + 1), notIndexableName(*row.audit.notIndexable))
                         .arg(row.robotsLine)
                         .arg(auditCodeName(f.code));
            ++robotsCodes;
        }
        // A blocked page shares no title with the pages search engines list.
        if (row.audit.notIndexable == NotIndexable::Blocked)
            QVERIFY(!auditCodeName(row.audit.findings.constLast().code).endsWith("-duplicate"));
    }
    QCOMPARE(shown, pageFound);

    QStringList files;
    for (const SiteFileAudit &file : r.counts.files) {
        QCOMPARE(file.problem, ReadProblem::None);
        // The one file audited is the given robots.txt, or else the site root's.
        QCOMPARE(QFileInfo(file.file).absoluteFilePath(),
                 givenRobots.isNull() ? QDir(m_site).absoluteFilePath("robots.txt") : given);
        for (const FileFinding &f : file.findings) {
            files << QStringLiteral("%1 %2").arg(f.line).arg(auditCodeName(f.code));
            // Only a rejected line carries the parse problem.
            QCOMPARE(f.robotsProblem.has_value(), f.code == AuditCode::RobotsTxtInvalid);
            ++robotsCodes;
        }
    }
    QCOMPARE(files, fileFound);
    int counted = 0;
    for (const AuditCode code : {AuditCode::RobotsTxtBlocked, AuditCode::NoindexBlocked, AuditCode::RobotsTxtInvalid,
                                 AuditCode::RobotsTxtNoSitemap})
        counted += r.counts.byCode[size_t(code)];
    // The totals for the four robots codes equal what was found across the rows and the files
    // together.
    QCOMPARE(counted, robotsCodes);
}

// A robots.txt given that cannot be read is named, and counts as unreadable;
// the pages are still audited, none of them blocked.
void TestSiteAudit::robotsUnreadable()
{
    write(m_site + "/a.html", page("A", kLong));
    SiteAuditOptions options;
    options.addressing = siteAddressing("https://example.com/", {}, {m_site}, false).addressing;
    // none.txt is never written, so the given robots.txt cannot be read.
    options.robots = siteRobots(*options.addressing, m_dir->filePath("none.txt"), "Googlebot");
    const Run r = audit({m_site}, 0, options);
    QCOMPARE(r.counts.pages, 1);
    // The unreadable file counts in unreadable, though the one page was read.
    QCOMPARE(r.counts.unreadable, 1);
    QCOMPARE(r.counts.files.size(), 1);
    QCOMPARE(r.counts.files[0].problem, ReadProblem::CannotRead);
    QVERIFY(!r.counts.files[0].systemReason.isEmpty());
    QVERIFY(!r.rows[0].audit.notIndexable);
}

// An existing sitemap.xml (and the part an index names) against the pages:
// what is wrong with it, the addresses it lists that name no page or one
// that cannot be indexed, and the indexable pages it leaves out, told only
// of a sitemap that is well-formed.
void TestSiteAudit::sitemap_data()
{
    QTest::addColumn<QByteArray>("sitemap"); // the site root's sitemap.xml; null: none
    QTest::addColumn<QByteArray>("part");    // sitemap-1.xml beside it; null: none
    QTest::addColumn<QStringList>("ignored");
    QTest::addColumn<QStringList>("fileFound"); // "file line code url-or-reason"
    QTest::addColumn<QStringList>("notListed"); // pages with not-in-sitemap

    const QByteArray open = "https://example.com/open.html";
    const QByteArray other = "https://example.com/other.html";
    const QByteArray folder = "https://example.com/sub/";
    const QByteArray hidden = "https://example.com/hidden.html";
    const QStringList none;
    // The folder address sub/ stands for sub/index.html, and hidden.html, being noindex, need not
    // be listed.
    QTest::newRow("every indexable page listed, a folder for its index page")
        << urlset({open, other, folder}) << QByteArray() << none << none << none;
    QTest::newRow("no sitemap.xml") << QByteArray() << QByteArray() << none << none << none;
    QTest::newRow("not well-formed: no page told it is not listed")
        << urlset({open}).replace("</urlset>", "</url>") << QByteArray() << none
        << QStringList{"sitemap.xml 4 sitemap-invalid NotWellFormed"} << none;
    QTest::newRow("the wrong namespace: no page told it is not listed")
        << urlset({open}).replace("sitemaps.org", "sitemaps.com") << QByteArray() << none
        << QStringList{"sitemap.xml 2 sitemap-invalid WrongNamespace"} << none;
    // A loc outside the base is a fault, but the sitemap is still well-formed, so other.html, left
    // out by it, is reported.
    QTest::newRow("a loc outside the base, the pages it leaves out")
        << urlset({open, "https://elsewhere.example/other.html", folder}) << QByteArray() << none
        << QStringList{"sitemap.xml 4 sitemap-invalid LocNotUnderBase"} << QStringList{"other.html"};
    QTest::newRow("a listed address no page has")
        << urlset({open, other, "https://example.com/gone.html", folder}) << QByteArray() << none
        << QStringList{"sitemap.xml 5 sitemap-not-found https://example.com/gone.html"} << none;
    QTest::newRow("a listed noindex page, an indexable page not listed")
        << urlset({open, hidden, folder}) << QByteArray() << none
        << QStringList{"sitemap.xml 4 sitemap-unindexable noindex"} << QStringList{"other.html"};
    QTest::newRow("an index followed to its part")
        << QByteArray("<?xml version=\"1.0\"?>\n<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                      "<sitemap><loc>https://example.com/sitemap-1.xml</loc></sitemap>\n</sitemapindex>\n")
        << urlset({other, "https://example.com/gone.html"}) << none
        << QStringList{"sitemap-1.xml 4 sitemap-not-found https://example.com/gone.html"}
        << QStringList{"open.html", "sub/index.html"};
    QTest::newRow("ignored") << urlset({open, hidden, folder}) << QByteArray()
                             << QStringList{"sitemap-unindexable", "not-in-sitemap"} << none << none;
}

void TestSiteAudit::sitemap()
{
    QFETCH(QByteArray, sitemap);
    QFETCH(QByteArray, part);
    QFETCH(QStringList, ignored);
    QFETCH(QStringList, fileFound);
    QFETCH(QStringList, notListed);
    write(m_site + "/open.html", page("O", kLong));
    write(m_site + "/other.html", page("P", kLong));
    write(m_site + "/hidden.html", "<html><head><meta name=robots content=noindex></head></html>");
    write(m_site + "/sub/index.html", page("S", kLong));
    if (!sitemap.isNull())
        write(m_site + "/sitemap.xml", sitemap);
    if (!part.isNull())
        write(m_site + "/sitemap-1.xml", part);

    SiteAuditOptions options;
    options.head = AuditOptions{};
    options.addressing = siteAddressing("https://example.com/", {}, {m_site}, false).addressing;
    QVERIFY(options.addressing);
    options.sitemap = true;
    for (const QString &name : ignored)
        options.ignored[size_t(*auditCodeNamed(name))] = true;
    const Run r = audit({m_site}, 0, options);

    QStringList pages;
    int sitemapCodes = 0;
    for (const AuditRow &row : r.rows) {
        for (const AuditFinding &f : row.audit.findings) {
            if (f.code != AuditCode::NotInSitemap)
                continue;
            QCOMPARE(f.line, 0);
            pages << row.page.mid(m_site.size() + 1);
            ++sitemapCodes;
        }
    }
    QCOMPARE(pages, notListed);

    // Looked up by the fault's enum value, so this list must follow the enum's order.
    const QStringList faults{"NotWellFormed",  "Declarations",    "WrongRoot",   "WrongNamespace",
                             "LocNotAbsolute", "LocNotUnderBase", "BadLastmod",  "TooManyUrls",
                             "TooLarge",       "PartUnreadable",  "IndexInIndex"};
    QStringList files;
    for (const SiteFileAudit &file : r.counts.files) {
        QCOMPARE(file.problem, ReadProblem::None);
        // The sitemap and any part it names are read from the site root.
        QCOMPARE(QFileInfo(file.file).absolutePath(), QDir(m_site).absolutePath());
        for (const FileFinding &f : file.findings) {
            QString about;
            if (f.code == AuditCode::SitemapInvalid)
                about = faults.value(int(*f.sitemapFault));
            else if (f.code == AuditCode::SitemapUnindexable)
                about = notIndexableName(*f.notIndexable);
            else
                about = f.url->toString();
            // Every finding but an invalid sitemap carries the address it is about.
            QCOMPARE(f.url.has_value(), f.code != AuditCode::SitemapInvalid);
            files << QStringLiteral("%1 %2 %3 %4")
                         .arg(QFileInfo(file.file).fileName())
                         .arg(f.line)
                         .arg(auditCodeName(f.code), about);
            ++sitemapCodes;
        }
    }
    QCOMPARE(files, fileFound);
    int counted = 0;
    for (const AuditCode code : {AuditCode::SitemapInvalid, AuditCode::SitemapNotFound, AuditCode::SitemapUnindexable,
                                 AuditCode::NotInSitemap})
        counted += r.counts.byCode[size_t(code)];
    QCOMPARE(counted, sitemapCodes);
    int all = 0;
    for (const int n : r.counts.byCode)
        all += n;
    // The overall total must equal the sum over every code, so nothing is counted outside byCode.
    QCOMPARE(r.counts.findings, all);
}

// Runs the tests under QCoreApplication, which is enough because nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestSiteAudit)
#include "tst_siteaudit.moc"
