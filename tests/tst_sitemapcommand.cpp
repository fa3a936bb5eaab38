// --sitemap on the command line: which options go with it, what it writes
// and says, its exit statuses, a dry run, a read-only sitemap.xml, and with
// --insert the pages as written (a row's robots cell included).

#include "commandline.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Holds what one in-process run returned: the exit status and the bytes written to standard output
// and standard error. The status starts at -1, so a run whose buffers failed to open (runHere
// returns {}) matches none of the statuses the tests expect, whether 0, 1 or 2.
struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Calls larkspire::runCommandLine directly, with "larkspire" put in front as the program name, a
// fixed date instead of the clock's, and memory buffers in place of the real streams. The tests
// can then compare the exact bytes of out and err.
Run runHere(const QStringList &arguments)
{
    // Standard input is an empty buffer; no test here feeds the command any input.
    QByteArray input;
    QBuffer in(&input);
    QBuffer out;
    QBuffer err;
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || !err.open(QIODevice::WriteOnly))
        return {};
    const int status =
        larkspire::runCommandLine(QStringList{"larkspire"} + arguments, QDate(2026, 12, 13), in, out, err);
    return {status, out.data(), err.data()};
}

// Makes the parent folders first, so a path such as site/index.html can be written into a fresh
// temporary directory. A failed open is recorded as a test failure and returns from this helper
// only, not from the calling test.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as "(none)". robotsTxt_data uses the same marker, so "no
// robots.txt before" and "no robots.txt after" compare like any other contents.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// head is spliced into the head element. page() with no argument gives the plain page, which
// readOnlySitemap compares index.html against.
QByteArray page(const QByteArray &head = {})
{
    return "<!doctype html><html><head><title>A page of the site</title>" + head + "</head><body></body></html>\n";
}

// A small site: two pages listed, one noindex.
QString makeSite(const QTemporaryDir &dir)
{
    const QString site = dir.path() + "/site";
    write(site + "/index.html", page());
    // This meta tag is the source of about.html's lastmod 2026-11-02 in kSitemap. index.html has
    // no such tag, so its url element has no lastmod.
    write(site + "/about.html", page("<meta property=\"article:modified_time\" content=\"2026-11-02\">"));
    write(site + "/draft.html", page("<meta name=robots content=noindex>"));
    return site;
}

const QByteArray kSitemap = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                            "<url><loc>https://example.org/</loc></url>\n"
                            "<url><loc>https://example.org/about.html</loc><lastmod>2026-11-02</lastmod></url>\n"
                            "</urlset>\n";

} // namespace

// Each slot makes its own QTemporaryDir, so a file written by one test is never seen by another.
class TestSitemapCommand : public QObject
{
    Q_OBJECT

private slots:
    void usage_data();
    void usage();
    void writtenThenCurrent();
    void dryRun();
    void readOnlySitemap();
    void withInsert();
    void valuesAlone();
    void robotsTxt_data();
    void robotsTxt();
    void readOnlyRobotsTxt();
};

// Usage errors write nothing.
void TestSitemapCommand::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    // Even with --insert and all its values given, the missing --base-url is the message reported.
    QTest::newRow("no base URL") << QStringList{"--sitemap"}
                                 << QByteArray(
                                        "--sitemap needs --base-url URL: the sitemap lists each page's address.");
    QTest::newRow("no base URL, with --insert")
        << QStringList{"--sitemap", "--insert", "--company", "A", "--description", "D", "--keywords", "k"}
        << QByteArray("--sitemap needs --base-url URL: the sitemap lists each page's address.");
    QTest::newRow("with --audit") << QStringList{"--sitemap", "--audit", "--base-url", "https://example.org/"}
                                  << QByteArray("--audit only reads the pages; leave out --sitemap.");
    // mtime is the only value this message names as accepted; any other value, here "git", is
    // quoted back.
    QTest::newRow("lastmod from what") << QStringList{"--sitemap", "--base-url", "https://example.org/",
                                                      "--lastmod-from", "git"}
                                       << QByteArray("--lastmod-from takes mtime, not \"git\".");
    QTest::newRow("lastmod without it") << QStringList{"--lastmod-from", "mtime", "--audit"}
                                        << QByteArray("--lastmod-from goes with --sitemap.");
    QTest::newRow("a value alone") << QStringList{"--sitemap", "--base-url", "https://example.org/", "--company", "A"}
                                   << QByteArray("--sitemap alone writes no tags; leave out --company.");
    QTest::newRow("social alone") << QStringList{"--sitemap", "--base-url", "https://example.org/", "--social"}
                                  << QByteArray("--social goes with --insert.");
}

// The site folder is appended as the last argument of each row. Every usage error must give exit 2
// and exactly one line on stderr, with no sitemap.xml left behind.
void TestSitemapCommand::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    const QString site = makeSite(dir);
    const Run run = runHere(arguments << site);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, "larkspire: " + message + "\n");
    QVERIFY(!QFile::exists(site + "/sitemap.xml"));
}

// The sitemap written, then current; the summary counts each reason.
void TestSitemapCommand::writtenThenCurrent()
{
    QTemporaryDir dir;
    const QString site = makeSite(dir);
    const QStringList arguments{"--sitemap", "--base-url", "https://example.org/", site};
    // On this first run both sitemap.xml and robots.txt are created. The summary counts 2 listed
    // (index, about) and 1 left out for noindex (draft), and stdout stays empty.
    Run run = runHere(arguments);
    QCOMPARE(run.status, 0);
    QCOMPARE(read(site + "/sitemap.xml"), kSitemap);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(
        run.err,
        "larkspire: " + QFile::encodeName(site) +
            "/sitemap.xml: 2 pages listed, 1 left out (1 noindex), written\nlarkspire: " + QFile::encodeName(site) +
            "/robots.txt: names the sitemap with the line \"Sitemap: https://example.org/sitemap.xml\"\n");
    // Running again with the same arguments finds sitemap.xml already holding the same bytes, so
    // the summary ends with "current" instead of "written".
    run = runHere(arguments);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.endsWith("1 left out (1 noindex), current\n"), run.err.constData());
}

void TestSitemapCommand::dryRun()
{
    QTemporaryDir dir;
    const QString site = makeSite(dir);
    const Run run = runHere({"--sitemap", "--dry-run", "--base-url", "https://example.org/", site});
    QCOMPARE(run.status, 0);
    // A dry run names each file it would write on stdout, one per line, while the summary goes to
    // stderr.
    QCOMPARE(run.out, QFile::encodeName(site) + "/sitemap.xml: would write\n" + QFile::encodeName(site) +
                          "/robots.txt: would write\n");
    QVERIFY2(run.err.contains("to write (dry run: nothing written)\n"), run.err.constData());
    QVERIFY(!QFile::exists(site + "/robots.txt"));
    QVERIFY(!QFile::exists(site + "/sitemap.xml"));

    // Named from the working folder, as the site was given.
    const QString working = QDir::currentPath();
    // The working folder is restored before the QCOMPARE, so a failing comparison cannot leave
    // later tests running inside the temporary folder. The trailing slash in "site/" does not
    // double: the output shows site/sitemap.xml.
    QVERIFY(QDir::setCurrent(dir.path()));
    const Run relative = runHere({"--sitemap", "--dry-run", "--base-url", "https://example.org/", "site/"});
    QVERIFY(QDir::setCurrent(working));
    QCOMPARE(relative.out, QByteArray("site/sitemap.xml: would write\nsite/robots.txt: would write\n"));
}

// A read-only sitemap.xml: a clear message, exit 1, it and the pages as they were.
void TestSitemapCommand::readOnlySitemap()
{
    QTemporaryDir dir;
    const QString site = makeSite(dir);
    // A sitemap.xml with the bytes "old" is made owner-read-only. Exit 1, not 2, marks a failure
    // while writing rather than a usage error. Only the start and end of the message are checked,
    // since the reason in between comes from the platform.
    write(site + "/sitemap.xml", "old");
    QVERIFY(QFile::setPermissions(site + "/sitemap.xml", QFile::ReadOwner));
    const Run run = runHere({"--sitemap", "--base-url", "https://example.org/", site});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith("larkspire: cannot write " + QFile::encodeName(site) + "/sitemap.xml: "),
             run.err.constData());
    QVERIFY2(run.err.endsWith("; the pages are as they were\n"), run.err.constData());
    QCOMPARE(read(site + "/sitemap.xml"), QByteArray("old"));
    QCOMPARE(read(site + "/index.html"), page());
}

// After --insert, the sitemap reflects the pages as written: a row's robots
// cell that asks for noindex leaves its page out; a row's lastmod is used.
void TestSitemapCommand::withInsert()
{
    QTemporaryDir dir;
    const QString site = makeSite(dir);
    const QString values = dir.path() + "/values.csv";
    // The robots cell "noindex, follow" is quoted because it holds a comma, and index.html's
    // lastmod cell is empty. draft.html's cell "all" replaces its noindex meta under
    // --replace-existing, and its full timestamp appears in lastmod as given. The sitemap then
    // lists about.html with its meta date and draft.html, but not index.html.
    write(values, "page,robots,lastmod\n" + QFile::encodeName(site) + "/index.html,\"noindex, follow\",\n" +
                      QFile::encodeName(site) + "/draft.html,all,2026-10-01T09:00:00Z\n");
    const Run run =
        runHere({"--insert", "--sitemap", "--values", values, "--company", "A", "--description", "Hand-made widgets",
                 "--keywords", "w", "--replace-existing", "--base-url", "https://example.org/", site});
    // QVERIFY2 prints stderr on failure, so the reason for a nonzero status shows in the test log.
    QVERIFY2(run.status == 0, run.err.constData());
    QCOMPARE(read(site + "/sitemap.xml"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
             "<url><loc>https://example.org/about.html</loc><lastmod>2026-11-02</lastmod></url>\n"
             "<url><loc>https://example.org/draft.html</loc><lastmod>2026-10-01T09:00:00Z</lastmod></url>\n"
             "</urlset>\n");
}

// --values with --sitemap alone: lastmod cells used, a bad one refuses the
// file; the other cells checked, nothing written into the pages.
void TestSitemapCommand::valuesAlone()
{
    QTemporaryDir dir;
    const QString site = makeSite(dir);
    const QString values = dir.path() + "/values.csv";
    // The description cell is checked but, without --insert, not written: index.html keeps its
    // bytes while its lastmod, 2026-12-01, reaches the sitemap.
    write(values, "page,description,lastmod\n" + QFile::encodeName(site) + "/index.html,Other words,2026-12-01\n");
    const QByteArray before = read(site + "/index.html");
    const QStringList arguments{"--sitemap", "--values", values, "--base-url", "https://example.org/", site};
    Run run = runHere(arguments);
    QVERIFY2(run.status == 0, run.err.constData());
    QVERIFY(read(site + "/sitemap.xml").contains("<url><loc>https://example.org/</loc><lastmod>2026-12-01</lastmod>"));
    QCOMPARE(read(site + "/index.html"), before);

    write(values, "page,lastmod\n" + QFile::encodeName(site) + "/index.html,1 Dec 2026\n");
    run = runHere(arguments);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(":2: lastmod: not a date"), run.err.constData());
}

// robots.txt at the host's root names the sitemap: a new one allows
// everything, an existing one keeps its bytes and gains the line, one that
// names it already stays; what it blocks for Googlebot is left out. Under
// a path prefix the folder's robots.txt is not the host's: neither read nor
// written, and the summary says so.
void TestSitemapCommand::robotsTxt_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QByteArray>("before"); // "(none)": no robots.txt
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("listed"); // the second page's loc, or empty when blocked

    // With no robots.txt, a new one allows everything, leaves a blank line, then names the
    // sitemap, and about.html stays listed.
    QTest::newRow("none") << "https://example.org/" << QByteArray("(none)")
                          << QByteArray("User-agent: *\nAllow: /\n\nSitemap: https://example.org/sitemap.xml\n")
                          << QByteArray("https://example.org/about.html");
    // The existing line endings are kept. The unterminated "# kept" gets a CR LF before the
    // Sitemap line, which itself ends in CR LF. Disallow: /about blocks about.html for every
    // crawler, so it is left out.
    QTest::newRow("its own, CR LF, no last line break")
        << "https://example.org/" << QByteArray("User-agent: *\r\nDisallow: /about\r\n# kept")
        << QByteArray("User-agent: *\r\nDisallow: /about\r\n# kept\r\nSitemap: https://example.org/sitemap.xml\r\n")
        << QByteArray();
    // Googlebot has its own group allowing /, so the Disallow under * does not block about.html,
    // and it stays listed.
    QTest::newRow("Googlebot's own group")
        << "https://example.org/" << QByteArray("User-agent: *\nDisallow: /\nUser-agent: Googlebot\nAllow: /\n")
        << QByteArray("User-agent: *\nDisallow: /\nUser-agent: Googlebot\nAllow: /\nSitemap: "
                      "https://example.org/sitemap.xml\n")
        << QByteArray("https://example.org/about.html");
    QTest::newRow("names it already") << "https://example.org/"
                                      << QByteArray("Sitemap: https://example.org/sitemap.xml\n")
                                      << QByteArray("Sitemap: https://example.org/sitemap.xml\n")
                                      << QByteArray("https://example.org/about.html");
    QTest::newRow("under a path") << "https://example.org/docs/" << QByteArray("User-agent: *\nDisallow: /\n")
                                  << QByteArray("User-agent: *\nDisallow: /\n")
                                  << QByteArray("https://example.org/docs/about.html");
}

void TestSitemapCommand::robotsTxt()
{
    QFETCH(QString, base);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, listed);
    QTemporaryDir dir;
    const QString site = makeSite(dir);
    // For the "(none)" row no robots.txt is created, and after the run read() must find the new
    // one.
    if (before != "(none)")
        write(site + "/robots.txt", before);
    const Run run = runHere({"--sitemap", "--base-url", base, site});
    QVERIFY2(run.status == 0, run.err.constData());
    QCOMPARE(read(site + "/robots.txt"), after);
    const QByteArray sitemap = read(site + "/sitemap.xml");
    if (listed.isEmpty()) {
        QVERIFY(!sitemap.contains("about.html"));
        // Two pages are left out: draft.html for noindex and about.html for the robots.txt block.
        QVERIFY2(run.err.contains("2 left out (1 noindex, 1 blocked by robots.txt)"), run.err.constData());
    } else {
        QVERIFY(sitemap.contains("<loc>" + listed + "</loc>"));
    }
    // Only the /docs/ row expects the advice to add the Sitemap line to the host's robots.txt. The
    // "names the sitemap" line appears only at the root and only when robots.txt changed, so the
    // "names it already" row reports neither.
    const bool underPath = base.endsWith("/docs/");
    QCOMPARE(run.err.contains("add the line \"Sitemap: https://example.org/docs/sitemap.xml\" to the host's "
                              "robots.txt"),
             underPath);
    QCOMPARE(run.err.contains("robots.txt: names the sitemap with"), !underPath && before != after);
}

void TestSitemapCommand::readOnlyRobotsTxt()
{
    QTemporaryDir dir;
    const QString site = makeSite(dir);
    // A robots.txt that allows everything but cannot be written: the run exits 1, the message
    // carries the system's "Permission denied", and the file keeps its bytes.
    write(site + "/robots.txt", "User-agent: *\nAllow: /\n");
    QVERIFY(QFile::setPermissions(site + "/robots.txt", QFile::ReadOwner));
    const Run run = runHere({"--sitemap", "--base-url", "https://example.org/", site});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("larkspire: cannot write " + QFile::encodeName(site) + "/robots.txt: Permission denied"),
             run.err.constData());
    QCOMPARE(read(site + "/robots.txt"), QByteArray("User-agent: *\nAllow: /\n"));
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestSitemapCommand)
#include "tst_sitemapcommand.moc"
