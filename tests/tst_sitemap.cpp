// The sitemap as data: the bytes written (namespace, escaping, order, the
// split past the limits), which pages it lists and why others are left out,
// each page's lastmod, the files written beside the site root, and the
// values table's lastmod column. The command's words are tst_commandline's.

#include "lastmod.h"
#include "pagevalues.h"
#include "sitemap.h"
#include "sitemapcheck.h"
#include "sitemapreader.h"
#include "sitemapwriter.h"
#include "sitepages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <sys/stat.h>
#include <utime.h>

using namespace larkspire::site;

namespace {

// Tests the sitemap code at each layer. sitemapLoc and sitemapFiles turn entries into bytes.
// buildSitemap turns page paths from findPages and pagePaths into entries and counts the pages it
// leaves out. writeSiteFiles, inWritingOrder and leftoverParts handle the files on disk.
// readSitemapBytes, readSitemaps and checkSitemap read sitemaps back and set them against audited
// pages, and readValuesTable supplies lastmod cells. The local readSitemap parses output with
// QXmlStreamReader on its own, so byte checks do not rest on the reader under test.
// checkWithXmllint validates written files against schemas found under LARKSPIRE_SITEMAP_SCHEMAS.
const QUrl kBase(QStringLiteral("https://example.org/"));

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// With no argument the page has a title and nothing else in its head, which makes it indexable.
// The head text goes just before </head>.
QByteArray page(const QByteArray &head = {})
{
    return "<!doctype html><html><head><title>A page of the site, long enough to say something</title>" + head +
           "</head><body></body></html>\n";
}

// The root element's name and each <loc> (and <lastmod>, after a space) of a
// sitemap or an index, as a reader in the sitemaps namespace finds them.
struct Read
{
    QString root;
    QStringList entries;
    bool wellFormed = false;
};

// The first start element's name becomes root. loc starts an entry's text and lastmod is appended
// after a space. The entry is recorded at the closing url or sitemap tag, so an entry without a
// loc is recorded as empty.
Read readSitemap(const QByteArray &bytes)
{
    Read read;
    QXmlStreamReader reader(bytes);
    QString entry;
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        // This runs before the start-element filter because the entry is only complete at its
        // closing tag.
        if (reader.isEndElement() && (reader.name() == u"url" || reader.name() == u"sitemap"))
            read.entries << entry;
        if (!reader.isStartElement())
            continue;
        // A start element outside the sitemaps namespace ends the read early, leaving wellFormed
        // false and keeping only the entries found so far.
        if (reader.namespaceUri() != QLatin1String(kSitemapNamespace))
            return read;
        if (read.root.isEmpty())
            read.root = reader.name().toString();
        else if (reader.name() == u"url" || reader.name() == u"sitemap")
            entry.clear();
        else if (reader.name() == u"loc")
            entry = reader.readElementText();
        else if (reader.name() == u"lastmod")
            entry += u' ' + reader.readElementText();
    }
    // Only a read that reached the end with no error counts as well-formed.
    read.wellFormed = !reader.hasError();
    return read;
}

// Indexes are zero-padded to five digits, so every loc has the same length and each entry adds the
// same number of bytes. split relies on this. lastmod is empty.
QList<SitemapEntry> numbered(int count)
{
    QList<SitemapEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({QStringLiteral("https://example.org/p%1.html").arg(i, 5, 10, QLatin1Char('0')), {}});
    return entries;
}

// xmllint from libxml2-utils, when there: every file it reads well-formed,
// against the sitemaps schema kept beside the tests.
void checkWithXmllint(const QString &folder, const QStringList &names)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // A missing xmllint fails the test instead of skipping it.
    if (xmllint.isEmpty())
        QFAIL("xmllint is missing: scripts/deps.sh test installs libxml2-utils");
    for (const QString &name : names) {
        QFile file(folder + u'/' + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The schema is chosen by the file's root element: the index schema for sitemapindex, the
        // sitemap schema otherwise.
        const bool index = readSitemap(file.readAll()).root == u"sitemapindex";
        QProcess process;
        process.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                                QStringLiteral(LARKSPIRE_SITEMAP_SCHEMAS) +
                                    (index ? QStringLiteral("/siteindex.xsd") : QStringLiteral("/sitemap.xsd")),
                                folder + u'/' + name});
        QVERIFY(process.waitForFinished(60000));
        // On failure, xmllint's stderr becomes the test's message.
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    }
}

} // namespace

class TestSitemap : public QObject
{
    Q_OBJECT

private slots:
    void addresses();
    void split_data();
    void split();
    void lastmodForms_data();
    void lastmodForms();
    void pagesListed();
    void lastmodSources_data();
    void lastmodSources();
    void filesWritten();
    void valuesLastmodColumn_data();
    void valuesLastmodColumn();
    void readFaults_data();
    void readFaults();
    void readIndex();
    void checkAgainstPages();
    void fiftyThousandAndOnePages();
};

// Addresses escaped as XML and percent-encoded as URLs; within the length
// only.
void TestSitemap::addresses()
{
    QUrl address = kBase;
    address.setPath(QStringLiteral("/a&b <c> d\u00e9.html"));
    const std::optional<QString> loc = sitemapLoc(address);
    QVERIFY(loc);
    // In the URL, & stays as it is while space, < and > become %20, %3C and %3E, and é becomes its
    // UTF-8 bytes %C3%A9.
    QCOMPARE(*loc, QStringLiteral("https://example.org/a&b%20%3Cc%3E%20d%C3%A9.html"));
    const QList<SitemapFile> files = sitemapFiles({{*loc, QStringLiteral("2026-01-02")}}, kBase);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].name, QStringLiteral("sitemap.xml"));
    QVERIFY(files[0].bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<urlset "
                                      "xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"));
    // In the XML, the & that the URL kept is escaped as &amp;.
    QVERIFY(files[0].bytes.contains("<loc>https://example.org/a&amp;b%20%3Cc%3E%20d%C3%A9.html</loc>"));
    QVERIFY(!files[0].bytes.contains("changefreq") && !files[0].bytes.contains("priority"));
    const Read read = readSitemap(files[0].bytes);
    QVERIFY(read.wellFormed);
    // The reader decodes &amp; back, so its entry equals the loc plus " " plus the lastmod.
    QCOMPARE(read.entries, QStringList{*loc + QStringLiteral(" 2026-01-02")});

    QUrl longest = kBase;
    longest.setPath(u'/' + QString(kSitemapMaxAddressLength - kBase.toString().size(), u'a'));
    QCOMPARE(sitemapLoc(longest)->size(), kSitemapMaxAddressLength);
    longest.setPath(longest.path() + u'a');
    QVERIFY(!sitemapLoc(longest));
    // A character that percent-encoding makes three counts as three.
    longest.setPath(u'/' + QString(kSitemapMaxAddressLength - kBase.toString().size() - 2, u'a') + u' ');
    QVERIFY(!sitemapLoc(longest));
}

// Past either limit, an index naming parts beside it, each within both,
// every entry once and in order; at the limits exactly, one file.
void TestSitemap::split_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<qsizetype>("urls");
    // A negative value takes that many bytes off the size of a file of `fits` entries.
    QTest::addColumn<qint64>("bytes"); // 0: room for exactly `fits` entries
    QTest::addColumn<int>("fits");
    QTest::addColumn<int>("parts"); // 0: sitemap.xml alone

    // With no entries, sitemap.xml is still written alone.
    QTest::newRow("none") << 0 << qsizetype(2) << qint64(kSitemapMaxBytes) << 0 << 0;
    QTest::newRow("at the URL limit") << 4 << qsizetype(4) << qint64(kSitemapMaxBytes) << 0 << 0;
    // 5 entries at 4 per file need two parts. 7 at 2 per file need 4 parts, the last holding one
    // entry.
    QTest::newRow("one past the URL limit") << 5 << qsizetype(4) << qint64(kSitemapMaxBytes) << 0 << 2;
    QTest::newRow("URL limit, many parts") << 7 << qsizetype(2) << qint64(kSitemapMaxBytes) << 0 << 4;
    QTest::newRow("at the byte limit") << 3 << qsizetype(kSitemapMaxUrls) << qint64(0) << 3 << 0;
    // One byte under the size of a 3-entry file, 3 entries need two parts. 9 entries at 2 per part
    // need 5.
    QTest::newRow("one byte short") << 3 << qsizetype(kSitemapMaxUrls) << qint64(-1) << 3 << 2;
    QTest::newRow("byte limit, many parts") << 9 << qsizetype(kSitemapMaxUrls) << qint64(0) << 2 << 5;
}

void TestSitemap::split()
{
    QFETCH(int, entries);
    QFETCH(qsizetype, urls);
    QFETCH(qint64, bytes);
    QFETCH(int, fits);
    QFETCH(int, parts);
    const QList<SitemapEntry> all = numbered(entries);
    SitemapLimits limits{urls, bytes};
    if (bytes <= 0) // the size of a file of `fits` entries (all the same length), less -bytes
        limits.bytes = sitemapFiles(all.first(fits), kBase).front().bytes.size() + bytes;
    const QList<SitemapFile> files =
        sitemapFiles(all, QUrl(QStringLiteral("https://example.org/docs/sitemap.xml")), limits);
    // A split gives the index plus its parts.
    QCOMPARE(files.size(), parts == 0 ? 1 : parts + 1);
    QCOMPARE(files[0].name, QStringLiteral("sitemap.xml"));
    QStringList listed;
    if (parts == 0) {
        QCOMPARE(readSitemap(files[0].bytes).root, QStringLiteral("urlset"));
        listed = readSitemap(files[0].bytes).entries;
    } else {
        const Read index = readSitemap(files[0].bytes);
        QCOMPARE(index.root, QStringLiteral("sitemapindex"));
        QStringList names;
        for (int p = 1; p <= parts; ++p) {
            QCOMPARE(files[p].name, QStringLiteral("sitemap-%1.xml").arg(p));
            names << QStringLiteral("https://example.org/docs/sitemap-%1.xml").arg(p);
            const Read part = readSitemap(files[p].bytes);
            QVERIFY(part.wellFormed);
            QCOMPARE(part.root, QStringLiteral("urlset"));
            QVERIFY(part.entries.size() <= urls);
            QVERIFY(files[p].bytes.size() <= limits.bytes);
            // No part is empty, and together the parts hold every entry once, in the given order.
            QVERIFY(!part.entries.isEmpty());
            listed += part.entries;
        }
        // The index names the parts by full address, in number order.
        QCOMPARE(index.entries, names);
    }
    QStringList expected;
    for (const SitemapEntry &entry : all)
        expected << entry.loc;
    QCOMPARE(listed, expected);
}

void TestSitemap::lastmodForms_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("valid");
    QTest::newRow("date") << "2026-02-28" << true;
    QTest::newRow("leap day") << "2024-02-29" << true;
    QTest::newRow("no such day") << "2026-02-29" << false;
    QTest::newRow("month 13") << "2026-13-01" << false;
    QTest::newRow("minutes, Z") << "2026-02-28T10:30Z" << true;
    QTest::newRow("seconds, offset") << "2026-02-28T10:30:59+01:00" << true;
    QTest::newRow("fraction, negative offset") << "2026-02-28T23:59:59.123-05:30" << true;
    QTest::newRow("time without zone") << "2026-02-28T10:30:00" << false;
    QTest::newRow("hour 24") << "2026-02-28T24:00Z" << false;
    // Zone offsets beyond 14 hours are refused.
    QTest::newRow("zone over 14 hours") << "2026-02-28T10:30+15:00" << false;
    QTest::newRow("year and month only") << "2026-02" << false;
    QTest::newRow("basic form") << "20260228" << false;
    QTest::newRow("space for T") << "2026-02-28 10:30Z" << false;
    QTest::newRow("words") << "yesterday" << false;
    QTest::newRow("empty") << "" << false;
}

void TestSitemap::lastmodForms()
{
    QFETCH(QString, value);
    QFETCH(bool, valid);
    // w3cDate gives no value for a refused form.
    QCOMPARE(bool(w3cDate(value)), valid);
    if (valid)
        QCOMPARE(*w3cDate(u' ' + value + u'\n'), value);
}

// Each indexable page once, at its own address, in path order; the others
// counted by reason; no folder and no other file; the same bytes again.
void TestSitemap::pagesListed()
{
    QTemporaryDir dir;
    const QString site = dir.path() + "/site";
    write(site + "/index.html", page());
    write(site + "/b.html", page());
    write(site + "/a/index.html", page());
    write(site + "/a/z page.htm", page());
    // hidden.html is noindex, copy.html names another page as canonical and moved.html refreshes
    // to another page, so each is left out for its own reason.
    write(site + "/hidden.html", page("<meta name=robots content=\"noindex, follow\">"));
    write(site + "/copy.html", page("<link rel=canonical href=\"https://example.org/b.html\">"));
    // self.html names itself as canonical, so it is left out only because robots blocks it.
    write(site + "/self.html", page("<link rel=canonical href=\"https://example.org/self.html\">"));
    write(site + "/moved.html", page("<meta http-equiv=refresh content=\"0; url=https://example.org/b.html\">"));
    write(site + "/style.css", "body{}");
    QDir().mkpath(site + "/empty-folder");
    QString deep = site;
    // 201-character segments are added until the path is at least the address limit longer than
    // the site root, so far.html's address is too long.
    while (deep.size() - site.size() < kSitemapMaxAddressLength)
        deep += u'/' + QString(200, u'd');
    write(deep + "/far.html", page());

    SitemapOptions options;
    options.addressing.base = kBase;
    options.addressing.root = site;
    // Googlebot's own group replaces the * group for it.
    SiteRobots robots;
    robots.file = "robots.txt";
    // If the * group applied, "Disallow: /b." would block b.html. Its listing shows Googlebot's
    // group was used and blocked /self.html.
    robots.robots.emplace("User-agent: *\nDisallow: /b.\n\nUser-agent: Googlebot\nDisallow: /self\n");
    options.robots = robots;
    const SitemapBuild build = buildSitemap(pagePaths(findPages({site})), options);
    QVERIFY(build.unreadable.isEmpty());
    QCOMPARE(build.listed, 4);
    QCOMPARE(build.leftOut[size_t(LeftOut::Noindex)], 1);
    QCOMPARE(build.leftOut[size_t(LeftOut::Canonicalised)], 1);
    QCOMPARE(build.leftOut[size_t(LeftOut::Redirect)], 1);
    QCOMPARE(build.leftOut[size_t(LeftOut::Blocked)], 1);
    QCOMPARE(build.leftOut[size_t(LeftOut::AddressTooLong)], 1);
    QCOMPARE(build.files.size(), 1);
    // The two index.html pages are listed by their folder address, the space in z page.htm is
    // percent-encoded, and entries come in path order.
    QCOMPARE(readSitemap(build.files[0].bytes).entries,
             (QStringList{"https://example.org/", "https://example.org/a/", "https://example.org/a/z%20page.htm",
                          "https://example.org/b.html"}));

    // Named in another order, the same bytes.
    const QStringList reversed = [&] {
        QStringList pages = pagePaths(findPages({site}));
        std::reverse(pages.begin(), pages.end());
        return pages;
    }();
    // Reversing the input gives the same bytes, so buildSitemap orders the pages itself.
    QCOMPARE(buildSitemap(reversed, options).files[0].bytes, build.files[0].bytes);

    // With clean URLs, the address the canonical line gets.
    options.addressing.cleanUrls = true;
    // With clean URLs the .htm ending is dropped from the address.
    QVERIFY(readSitemap(buildSitemap(pagePaths(findPages({site})), options).files[0].bytes)
                .entries.contains("https://example.org/a/z%20page"));

    // Under a path prefix.
    options.addressing.base = QUrl(QStringLiteral("https://example.org/docs/"));
    options.addressing.cleanUrls = false;
    // robots is cleared so nothing is blocked under the prefix, and the first two entries show the
    // folder addresses under /docs/.
    options.robots.reset();
    const SitemapBuild prefixed = buildSitemap(pagePaths(findPages({site})), options);
    QCOMPARE(readSitemap(prefixed.files[0].bytes).entries.first(2),
             (QStringList{"https://example.org/docs/", "https://example.org/docs/a/"}));
}

// The first of the row's cell, the page's article:modified_time, the file's
// modification time when asked for; else none.
void TestSitemap::lastmodSources_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QByteArray>("modifiedTime"); // empty: none in the page
    QTest::addColumn<bool>("fromMtime");
    QTest::addColumn<QString>("lastmod");

    const QByteArray meta = "2025-06-01T08:00:00+02:00";
    QTest::newRow("cell first") << "2026-01-05" << meta << true << "2026-01-05";
    QTest::newRow("cell with time") << "2026-01-05T10:00Z" << meta << false << "2026-01-05T10:00Z";
    QTest::newRow("page's own") << "" << meta << true << QString::fromLatin1(meta);
    QTest::newRow("page's own, a day") << "" << QByteArray("2025-06-01") << false << "2025-06-01";
    // A modified_time with no zone is not taken, so the file's time is used.
    QTest::newRow("page's own without zone, mtime")
        << "" << QByteArray("2025-06-01T08:00:00") << true << "2024-03-04T05:06:07Z";
    // Without mtime, a modified_time that is not a date gives no lastmod at all.
    QTest::newRow("page's own not a date, none") << "" << QByteArray("last week") << false << "";
    QTest::newRow("mtime") << "" << QByteArray() << true << "2024-03-04T05:06:07Z";
    QTest::newRow("none") << "" << QByteArray() << false << "";
}

void TestSitemap::lastmodSources()
{
    QFETCH(QString, cell);
    QFETCH(QByteArray, modifiedTime);
    QFETCH(bool, fromMtime);
    QFETCH(QString, lastmod);

    QTemporaryDir dir;
    const QString file = dir.path() + "/page.html";
    write(file,
          page(modifiedTime.isEmpty() ? QByteArray()
                                      : "<meta property=\"article:modified_time\" content=\"" + modifiedTime + "\">"));
    // 2024-03-04T05:06:07Z
    const struct utimbuf times
    {
        1709528767, 1709528767
    };
    // utime sets both the access and the modification time to that instant.
    QCOMPARE(::utime(QFile::encodeName(file).constData(), &times), 0);

    ValuesTable table;
    table.rows.append({2, file, QFileInfo(file).canonicalFilePath(), {}, {}});
    table.rows[0].values.lastmod = cell;
    // byRealPath maps the canonical path to the row's index, so the page is found through its real
    // path.
    table.byRealPath.insert(table.rows[0].realPath, 0);

    SitemapOptions options;
    options.addressing.base = kBase;
    options.addressing.root = dir.path();
    options.values = &table;
    options.lastmodFromMtime = fromMtime;
    const SitemapBuild build = buildSitemap({file}, options);
    QCOMPARE(build.listed, 1);
    QCOMPARE(build.pages[0].lastmod, lastmod);
    QCOMPARE(
        readSitemap(build.files[0].bytes).entries,
        QStringList{lastmod.isEmpty() ? "https://example.org/page.html" : "https://example.org/page.html " + lastmod});
}

// Written through the replace when the bytes differ, current when they do
// not, a part before the index that names it; a read-only file refused and
// left as it was; a part from an earlier, larger run named, not deleted.
void TestSitemap::filesWritten()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QList<SitemapFile> files =
        inWritingOrder(sitemapFiles(numbered(5), QUrl(QStringLiteral("https://example.org/sitemap.xml")), {2}));
    QCOMPARE(files.size(), 4);
    QCOMPARE(files.back().name, QStringLiteral("sitemap.xml"));

    // A dry run reports each file as changed, writes none and creates nothing, so the folder stays
    // empty.
    QList<SiteFileWrite> dry = writeSiteFiles(folder, files, true);
    QCOMPARE(dry.size(), 4);
    for (const SiteFileWrite &w : dry)
        QVERIFY(w.changed && !w.written && w.error == 0);
    QVERIFY(QDir(folder).isEmpty());

    for (const SiteFileWrite &w : writeSiteFiles(folder, files, false))
        QVERIFY(w.changed && w.written);
    checkWithXmllint(folder, {"sitemap.xml", "sitemap-1.xml", "sitemap-2.xml", "sitemap-3.xml"});
    // A second write with the same bytes finds every file current and writes nothing.
    for (const SiteFileWrite &w : writeSiteFiles(folder, files, false))
        QVERIFY(!w.changed && !w.written && w.error == 0);

    // Fewer pages: one file, and the parts left over named.
    const QList<SitemapFile> one = sitemapFiles(numbered(1), kBase);
    // leftoverParts names parts numbered above the given count. From 2 that is sitemap-3 and the
    // hand-made sitemap-10, ordered by number, so 3 comes before 10.
    QCOMPARE(leftoverParts(folder, 0), (QStringList{"sitemap-1.xml", "sitemap-2.xml", "sitemap-3.xml"}));
    write(folder + "/sitemap-10.xml", "x");
    QCOMPARE(leftoverParts(folder, 2), (QStringList{"sitemap-3.xml", "sitemap-10.xml"}));

    const QString sitemap = folder + "/sitemap.xml";
    // Only the file is made read-only; the folder stays writable.
    QVERIFY(QFile::setPermissions(sitemap, QFile::ReadOwner));
    QFile before(sitemap);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    const QList<SiteFileWrite> refused = writeSiteFiles(folder, one, false);
    QCOMPARE(refused.size(), 1);
    QVERIFY(refused[0].changed && !refused[0].written);
    // Writing the new single sitemap over the read-only file is refused with EACCES and leaves the
    // old bytes in place.
    QCOMPARE(refused[0].error, EACCES);
    QFile after(sitemap);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), old);
    // The leftover part is still there: it is named, not deleted.
    QVERIFY(QFile::exists(folder + "/sitemap-3.xml"));
}

// A lastmod cell must be a W3C date or a date and time with its zone; an
// empty one leaves it to the page.
void TestSitemap::valuesLastmodColumn_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<bool>("refused");
    QTest::newRow("date") << QByteArray("2026-01-05") << false;
    QTest::newRow("date and time") << QByteArray("2026-01-05T10:00:00+01:00") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("a spreadsheet's date") << QByteArray("05/01/2026") << true;
    QTest::newRow("time without zone") << QByteArray("2026-01-05T10:00") << true;
}

void TestSitemap::valuesLastmodColumn()
{
    QFETCH(QByteArray, cell);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    write(dir.path() + "/a.html", page());
    QByteArray csv = "page,lastmod\na.html," + cell + "\n";
    QBuffer device(&csv);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const TableRead read = readValuesTable(device, "values.csv", {std::nullopt, dir.path()});
    QCOMPARE(!read.table, refused);
    if (refused) {
        QCOMPARE(read.problem.fault, TableFault::LastmodNotDate);
        QCOMPARE(read.problem.row, 2);
        QCOMPARE(read.problem.columnName, QStringLiteral("lastmod"));
    } else {
        // An accepted cell is stored as written.
        QCOMPARE(read.table->rows[0].values.lastmod, QString::fromLatin1(cell));
    }
}

// Each fault of a sitemap read, with its line; only the faults of the whole
// file make it not well-formed. No entity is expanded.
void TestSitemap::readFaults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("issues"); // "line fault detail"
    QTest::addColumn<bool>("wellFormed");
    QTest::addColumn<int>("listed");

    const QByteArray open = "<?xml version=\"1.0\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    // Each expected issue is formatted like the found ones: line, fault number, detail.
    const auto fault = [](int line, SitemapFault f, const QString &detail = {}) {
        return QStringLiteral("%1 %2 %3").arg(line).arg(int(f)).arg(detail);
    };
    QTest::newRow("good") << open + "<url><loc>https://example.org/a.html</loc><lastmod>2026-01-02</lastmod></url>\n"
                                    "<url>\n<loc> https://example.org/ </loc></url>\n</urlset>\n"
                          << QStringList() << true << 2;
    // The explicit length of 16 keeps the zero bytes in the array.
    QTest::newRow("not XML") << QByteArray("\x89PNG\r\n\x1a\n\0\0binary", 16)
                             << QStringList{fault(1, SitemapFault::NotWellFormed, "*")} << false << 0;
    QTest::newRow("cut short") << open + "<url><loc>https://example.org/a.html</loc></url>\n<url>"
                               << QStringList{fault(4, SitemapFault::NotWellFormed, "*")} << false << 1;
    QTest::newRow("entities") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE u [<!ENTITY a \"aaaaaaaaaa\">"
                                            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
                                            "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
                                            "<url><loc>&b;</loc></url></urlset>")
                              << QStringList{fault(2, SitemapFault::Declarations)} << false << 0;
    QTest::newRow("wrong root") << QByteArray("<rss xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"/>")
                                << QStringList{fault(1, SitemapFault::WrongRoot, "rss")} << false << 0;
    QTest::newRow("old namespace")
        << QByteArray("<urlset xmlns=\"http://www.google.com/schemas/sitemap/0.84\"></urlset>")
        << QStringList{fault(1, SitemapFault::WrongNamespace, "http://www.google.com/schemas/sitemap/0.84")} << false
        << 0;
    QTest::newRow("addresses and dates")
        << open + "<url><loc>/a.html</loc></url>\n<url><loc>https://other.example/a.html</loc></url>\n"
                  "<url><loc>ftp://example.org/a.html</loc></url>\n"
                  "<url><loc>https://example.org/b.html</loc><lastmod>2026-02-30</lastmod></url>\n</urlset>\n"
        << QStringList{fault(3, SitemapFault::LocNotAbsolute, "/a.html"),
                       fault(4, SitemapFault::LocNotUnderBase, "https://other.example/a.html"),
                       fault(5, SitemapFault::LocNotAbsolute, "ftp://example.org/a.html"),
                       fault(6, SitemapFault::TooManyUrls), fault(6, SitemapFault::BadLastmod, "2026-02-30")}
        << true << 1;
    QTest::newRow("over the URL limit") << open +
                                               QByteArray("<url><loc>https://example.org/</loc></url>\n").repeated(4) +
                                               "</urlset>\n"
                                        << QStringList{fault(6, SitemapFault::TooManyUrls)} << true << 4;
    QTest::newRow("over the byte limit") << open + QByteArray(2000, ' ') + "</urlset>"
                                         << QStringList{fault(0, SitemapFault::TooLarge)} << false << 0;
}

void TestSitemap::readFaults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, issues);
    QFETCH(bool, wellFormed);
    QFETCH(int, listed);
    // These limits are 3 URLs and 1024 bytes.
    const SitemapRead read = readSitemapBytes(bytes, "sitemap.xml", kBase, {3, 1024});
    QStringList found;
    for (const SitemapIssue &issue : read.issues) {
        QCOMPARE(issue.file, QStringLiteral("sitemap.xml"));
        // The reader's own words are not pinned.
        found << QStringLiteral("%1 %2 %3")
                     .arg(issue.line)
                     .arg(int(issue.fault))
                     .arg(issue.fault == SitemapFault::NotWellFormed ? QStringLiteral("*") : issue.detail);
    }
    QCOMPARE(found, issues);
    QCOMPARE(read.wellFormed, wellFormed);
    QCOMPARE(read.listed.size(), listed);
}

// An index is followed to its parts below the site root, once: an index
// named by an index, and a part that is not there, are issues.
void TestSitemap::readIndex()
{
    QTemporaryDir dir;
    const QString site = dir.path();
    const QUrl base(QStringLiteral("https://example.org/docs/"));
    write(site + "/sitemap.xml",
          sitemapFiles(numbered(0), base).front().bytes.replace("<urlset", "<sitemapindex").replace("</urlset>", "") +
              "");
    // A URL limit of 1 gives an index sitemap.xml and the parts sitemap-1.xml and sitemap-2.xml.
    QList<SitemapFile> files =
        sitemapFiles({{"https://example.org/docs/a.html", {}}, {"https://example.org/docs/b%20c.html", {}}},
                     base.resolved(QUrl("sitemap.xml")), {1});
    // sitemap-3.xml copies the index's bytes before the index is changed, so it is an index named
    // by an index.
    files.append({"sitemap-3.xml", files[0].bytes});
    // sitemap-4.xml is named but never written.
    files[0].bytes.replace("</sitemapindex>",
                           "<sitemap><loc>https://example.org/docs/sitemap-3.xml</loc></sitemap>\n"
                           "<sitemap><loc>https://example.org/docs/sitemap-4.xml</loc></sitemap>\n</sitemapindex>");
    for (const SitemapFile &file : files)
        write(site + u'/' + file.name, file.bytes);
    // The second argument prefixes the file names in listed entries and issues.
    const SitemapRead read = readSitemaps(site, "site", base);
    QVERIFY(read.found);
    QVERIFY(read.wellFormed);
    QStringList paths;
    for (const ListedAddress &listed : read.listed)
        paths << listed.file + u' ' + listed.path;
    // Listed paths are given relative to the base and decoded, so b%20c.html becomes "b c.html".
    QCOMPARE(paths, (QStringList{"site/sitemap-1.xml a.html", "site/sitemap-2.xml b c.html"}));
    QCOMPARE(read.issues.size(), 2);
    QCOMPARE(read.issues[0].fault, SitemapFault::IndexInIndex);
    QCOMPARE(read.issues[0].file, QStringLiteral("site/sitemap-3.xml"));
    QCOMPARE(read.issues[1].fault, SitemapFault::PartUnreadable);
    QCOMPARE(read.issues[1].file, QStringLiteral("site/sitemap-4.xml"));

    // With no sitemap at the root, found is false.
    QVERIFY(!readSitemaps(dir.path() + "/none", "none", base).found);
}

// Listed addresses no page has, listed pages that may not be indexed, and
// pages that may be indexed but are not listed (an index page by its folder).
void TestSitemap::checkAgainstPages()
{
    QTemporaryDir dir;
    const QString site = dir.path();
    write(site + "/index.html", page());
    write(site + "/a/index.html", page());
    write(site + "/b page.html", page());
    write(site + "/hidden.html", page("<meta name=robots content=noindex>"));
    write(site + "/unlisted.html", page());
    SiteAddressing addressing;
    addressing.base = kBase;
    addressing.root = site;
    SiteAuditOptions options;
    options.head = larkspire::pages::AuditOptions{};
    options.addressing = addressing;
    QList<AuditRow> rows;
    auditPages(pagePaths(findPages({site})), options, [&](AuditRow &&row) { rows.append(std::move(row)); });

    const QByteArray sitemap = "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                               "<url><loc>https://example.org/</loc></url>\n"
                               "<url><loc>https://example.org/a/index.html</loc></url>\n"
                               "<url><loc>https://example.org/b%20page.html</loc></url>\n"
                               "<url><loc>https://example.org/hidden.html</loc></url>\n"
                               "<url><loc>https://example.org/gone.html</loc></url>\n"
                               "</urlset>\n";
    SitemapRead read = readSitemapBytes(sitemap, "sitemap.xml", kBase);
    SitemapCheck check = checkSitemap(read, rows, addressing);
    QCOMPARE(check.listed.size(), 2);
    QCOMPARE(check.listed[0].listed.line, 5);
    // The listed hidden page carries its reason. gone.html has a reason of none because no page is
    // there at all.
    QCOMPARE(check.listed[0].notIndexable, std::optional(larkspire::pages::NotIndexable::Noindex));
    QCOMPARE(check.listed[1].listed.line, 6);
    QVERIFY(!check.listed[1].notIndexable);
    // a/index.html, listed by its file name, counts as listed, so only unlisted.html is missing.
    QCOMPARE(check.notListed.size(), 1);
    QCOMPARE(rows[check.notListed[0]].page, site + "/unlisted.html");

    // Not well-formed: no page is said to be missing from it.
    read = readSitemapBytes(sitemap.left(sitemap.size() - 5), "sitemap.xml", kBase);
    QVERIFY(!read.wellFormed);
    QVERIFY(checkSitemap(read, rows, addressing).notListed.isEmpty());
}

// 50,001 pages: an index and two parts, every page once, each part read by
// xmllint against the schema. Slow: run with LARKSPIRE_SLOW_TESTS set.
void TestSitemap::fiftyThousandAndOnePages()
{
    if (qEnvironmentVariableIsEmpty("LARKSPIRE_SLOW_TESTS"))
        QSKIP("slow: set LARKSPIRE_SLOW_TESTS (the sitemap_large test does)");
    QTemporaryDir dir;
    const QString site = dir.path() + "/site";
    // One more page than a file can hold forces the split.
    const int count = int(kSitemapMaxUrls) + 1;
    for (int i = 0; i < count; ++i)
        write(QStringLiteral("%1/%2/p%3.html").arg(site).arg(i / 1000, 2, 10, QLatin1Char('0')).arg(i),
              "<title>t</title>");
    SitemapOptions options;
    options.addressing.base = kBase;
    options.addressing.root = site;
    const SitemapBuild build = buildSitemap(pagePaths(findPages({site})), options);
    QCOMPARE(build.listed, count);
    QCOMPARE(build.files.size(), 3);
    QCOMPARE(readSitemap(build.files[0].bytes).entries,
             (QStringList{"https://example.org/sitemap-1.xml", "https://example.org/sitemap-2.xml"}));
    // The first part is full and the second holds the one extra page.
    QCOMPARE(readSitemap(build.files[1].bytes).entries.size(), kSitemapMaxUrls);
    QCOMPARE(readSitemap(build.files[2].bytes).entries.size(), 1);
    // The files are written in writing order, parts before the index, and each must be written.
    for (const SiteFileWrite &w : writeSiteFiles(site, inWritingOrder(build.files), false))
        QVERIFY(w.written);
    checkWithXmllint(site, {"sitemap.xml", "sitemap-1.xml", "sitemap-2.xml"});
}

QTEST_GUILESS_MAIN(TestSitemap)
#include "tst_sitemap.moc"
