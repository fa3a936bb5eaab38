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

const QByteArray kLong = "Hand-made widgets and gadgets, cut and polished in our own workshop since 1921.";

QByteArray page(const QByteArray &title, const QByteArray &description)
{
    return "<html><head>\n<title>" + title + "</title>\n<meta name=description content=\"" + description +
           "\">\n</head></html>\n";
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct Run
{
    AuditCounts counts;
    QList<AuditRow> rows;
};

Run audit(const QStringList &arguments, int threads = 0, SiteAuditOptions options = {})
{
    Run r;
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
    write(site + "/a.html", page("Home", kLong));
    write(site + "/b.html", page("About", "  " + QByteArray(kLong).replace(", ", ",\n  ") + " "));
    write(site + "/sub/c.htm", page("Home", kLong));
    write(site + "/d.html", page(" ", ""));
    write(site + "/e.html", page(" ", ""));
}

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

class TestSiteAudit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void sharedValues_data();
    void sharedValues();
    void someAuditedAgain();
    void unreadablePage();
    void cancelled();
    void csvReadsBack();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_site;
};

void TestSiteAudit::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_site = m_dir->filePath(QStringLiteral("site"));
}

void TestSiteAudit::sharedValues_data()
{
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
    QCOMPARE(r.counts.findings, 9);
    QCOMPARE(r.counts.byCode[size_t(AuditCode::DescriptionDuplicate)], 3);
    QCOMPARE(r.counts.byCode[size_t(AuditCode::TitleDuplicate)], 2);
    QCOMPARE(r.counts.byCode[size_t(AuditCode::TitleEmpty)], 2);
    QCOMPARE(r.counts.byCode[size_t(AuditCode::DescriptionEmpty)], 2);
}

// A front end that holds every row audits the pages it changed again, alone,
// and finds what the pages now share across all of them.
void TestSiteAudit::someAuditedAgain()
{
    writeSharingSite(m_site);
    QList<AuditRow> rows = audit({m_site}).rows;
    // c.htm gets a title of its own: a.html's title is no longer shared.
    write(m_site + "/sub/c.htm", page("Contact", kLong));
    SiteAuditOptions alone;
    alone.acrossPages = false;
    const Run again = audit({m_site + "/sub/c.htm"}, 0, alone);
    QCOMPARE(again.rows.size(), 1);
    QCOMPARE(findingsOf(again.rows, m_site), QStringList()); // alone, it shares nothing
    rows[4] = again.rows[0];
    findShared(rows);
    QStringList expected = kSharingFindings;
    expected.removeAll("a.html:2 title-duplicate (title: the same as on 1 other page (first: sub/c.htm))");
    expected.removeAll("sub/c.htm:2 title-duplicate (title: the same as on 1 other page (first: a.html))");
    QCOMPARE(findingsOf(rows, m_site), expected);
}

void TestSiteAudit::unreadablePage()
{
    write(m_site + "/a.html", page("Home", kLong));
    QCOMPARE(::mkfifo(QFile::encodeName(m_site + "/pipe.html").constData(), 0600), 0);
    const Run r = audit({m_site + "/missing.html", m_site + "/pipe.html", m_site + "/a.html"});
    QCOMPARE(r.counts.unreadable, 2);
    QCOMPARE(r.counts.pages, 1);
    QCOMPARE(r.counts.findings, 0);
    QCOMPARE(r.rows.size(), 3);
    QCOMPARE(r.rows[0].problem, ReadProblem::CannotRead);
    QCOMPARE(r.rows[0].systemReason, QStringLiteral("No such file or directory"));
    QCOMPARE(r.rows[1].problem, ReadProblem::NotRegularFile);
    QCOMPARE(r.rows[2].problem, ReadProblem::None);
    QCOMPARE(r.rows[2].audit.title, QStringLiteral("Home"));
}

void TestSiteAudit::cancelled()
{
    QStringList pages;
    for (int i = 0; i < 40; ++i) {
        pages << m_site + QStringLiteral("/p%1.html").arg(i, 2, 10, QLatin1Char('0'));
        write(pages.back(), page("T" + QByteArray::number(i), kLong));
    }
    std::atomic<bool> cancel{true}; // before anything begins
    RunControl control;
    control.cancel = &cancel;
    QList<AuditRow> rows;
    const AuditCounts counts = auditPages(
        pages, {}, [&](AuditRow &&row) { rows.append(std::move(row)); }, control);
    QCOMPARE(counts.notBegun, 40);
    QCOMPARE(counts.pages, 0);
    QCOMPARE(rows.size(), 40);
    QVERIFY(rows[39].notBegun);
    QCOMPARE(rows[39].page, pages[39]);
}

void TestSiteAudit::csvReadsBack()
{
    write(m_site + "/a.html", "<html><head><title>T</title><meta name=author content='Acme, \"Inc\"'>"
                              "<meta name=description content='one,\ntwo &#x1F600;'><meta name=keywords content='a, b'>"
                              "<meta name=robots content=all></head></html>");
    write(m_site + "/b.html", page("T", kLong));
    const Run r = audit({m_site});
    QByteArray csv = auditCsvHeader();
    for (const AuditRow &row : r.rows)
        csv += auditCsvRow(row);
    const CsvRead read = readCsv(csv);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.rows,
             (QList<QStringList>{auditCsvColumns(),
                                 {m_site + "/a.html", "Acme, \"Inc\"", QString::fromUtf8("one,\ntwo 😀"), "a, b", "T",
                                  "all", "description-short title-duplicate"},
                                 {m_site + "/b.html", "", QString::fromUtf8(kLong), "", "T", "", "title-duplicate"}}));
    QCOMPARE(auditCsvColumns(),
             (QStringList{"page", "company", "description", "keywords", "title", "robots", "findings"}));
}

QTEST_GUILESS_MAIN(TestSiteAudit)
#include "tst_siteaudit.moc"
