// Auditing a site: what pages share, pages that cannot be read, the summary,
// and the three output forms.

#include "csvtable.h"
#include "siteaudit.h"
#include "siteinsert.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace larkspire::pages;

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
    AuditSummary summary;
    QByteArray out;
    QString err;
};

Run audit(const QStringList &arguments, AuditFormat format, int threads = 0)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    Run r;
    r.summary = auditPages(pagesToVisit(arguments), format, threads, out, err);
    r.out = out.data();
    r.err = QString::fromUtf8(err.data());
    return r;
}

} // namespace

class TestSiteAudit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void sharedValues_data();
    void sharedValues();
    void unreadablePage();
    void json();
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
    // The same after trimming and collapsing white space; an empty one is not shared.
    write(m_site + "/a.html", page("Home", kLong));
    write(m_site + "/b.html", page("About", "  " + QByteArray(kLong).replace(", ", ",\n  ") + " "));
    write(m_site + "/sub/c.htm", page("Home", kLong));
    write(m_site + "/d.html", page(" ", ""));
    write(m_site + "/e.html", page(" ", ""));
    const Run r = audit({m_site}, AuditFormat::Text, threads);
    const QString s = m_site;
    QCOMPARE(QString::fromUtf8(r.out),
             s + "/a.html:2: title: the same as on 1 other page (first: " + s + "/sub/c.htm) [title-duplicate]\n" + s +
                 "/a.html:3: description: the same as on 2 other pages (first: " + s +
                 "/b.html) [description-duplicate]\n" + s +
                 "/b.html:3: description: the same as on 2 other pages (first: " + s +
                 "/a.html) [description-duplicate]\n" + s + "/d.html:2: title: empty [title-empty]\n" + s +
                 "/d.html:3: description: empty [description-empty]\n" + s + "/e.html:2: title: empty [title-empty]\n" +
                 s + "/e.html:3: description: empty [description-empty]\n" + s +
                 "/sub/c.htm:2: title: the same as on 1 other page (first: " + s + "/a.html) [title-duplicate]\n" + s +
                 "/sub/c.htm:3: description: the same as on 2 other pages (first: " + s +
                 "/a.html) [description-duplicate]\n");
    QCOMPARE(r.err, QStringLiteral("larkspire: 5 pages audited: 2 description-empty, 3 description-duplicate, "
                                   "2 title-empty, 2 title-duplicate\n"));
    QCOMPARE(r.summary.findings, 9);
}

void TestSiteAudit::unreadablePage()
{
    write(m_site + "/a.html", page("Home", kLong));
    QCOMPARE(::mkfifo(QFile::encodeName(m_site + "/pipe.html").constData(), 0600), 0);
    const Run r = audit({m_site + "/missing.html", m_site + "/pipe.html", m_site + "/a.html"}, AuditFormat::Text);
    QCOMPARE(r.summary.unreadable, 2);
    QCOMPARE(r.summary.pages, 1);
    QCOMPARE(r.summary.findings, 0);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.err, m_site + "/missing.html: cannot read: No such file or directory\n" + m_site +
                        "/pipe.html: cannot read: not a regular file\n"
                        "larkspire: 1 page audited, nothing found; 2 could not be read\n");
}

void TestSiteAudit::json()
{
    write(m_site + "/a.html", "<title>A &amp; B</title><meta name=robots content=noindex>");
    write(m_site + "/b.html", page("B", kLong));
    const Run r = audit({m_site}, AuditFormat::Json);
    const QList<QByteArray> lines = r.out.split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[2], QByteArray());
    const QJsonObject a = QJsonDocument::fromJson(lines[0]).object();
    QCOMPARE(a.value("page").toString(), m_site + "/a.html");
    QCOMPARE(a.value("title").toString(), QStringLiteral("A & B"));
    QCOMPARE(a.value("robots").toString(), QStringLiteral("noindex"));
    for (const char *absent : {"author", "description", "keywords"})
        QVERIFY2(a.value(absent).isNull(), absent);
    const QJsonArray findings = a.value("findings").toArray();
    QCOMPARE(findings.size(), 2);
    QCOMPARE(findings[0].toObject().value("text").toString(),
             QStringLiteral("robots: asks search engines not to index the page (\"noindex\")"));
    QCOMPARE(findings[1].toObject().value("code").toString(), QStringLiteral("description-missing"));
    QCOMPARE(findings[1].toObject().value("line").toInt(), 1);
    const QJsonObject b = QJsonDocument::fromJson(lines[1]).object();
    QCOMPARE(b.value("description").toString(), QString::fromUtf8(kLong));
    QCOMPARE(b.value("findings").toArray().size(), 0);
}

void TestSiteAudit::csvReadsBack()
{
    write(m_site + "/a.html", "<html><head><title>T</title><meta name=author content='Acme, \"Inc\"'>"
                              "<meta name=description content='one,\ntwo &#x1F600;'><meta name=keywords content='a, b'>"
                              "<meta name=robots content=all></head></html>");
    write(m_site + "/b.html", page("T", kLong));
    const Run r = audit({m_site}, AuditFormat::Csv);
    const CsvRead read = readCsv(r.out);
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
