// The values table as the site layer reads it: each refusal as data (what,
// which row and column), the first one ending the reading, and the cells
// taken as the table's typed values.

#include "pagevalues.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace larkspire;
using namespace larkspire::site;

// Lets TableFault be a QTest data column type in refused_data.
Q_DECLARE_METATYPE(larkspire::site::TableFault)

namespace {

// Bytes that go on after a start, repeated up to 16 MiB (a reader that never
// stops ends rather than hangs), counting how many were read.
class EndlessDevice : public QIODevice
{
public:
    // The device opens itself read-only, so it can be handed straight to the table reader.
    EndlessDevice(QByteArray start, QByteArray repeated)
        : m_start(std::move(start))
        , m_repeated(std::move(repeated))
    {
        open(QIODevice::ReadOnly);
    }
    // Being sequential, the device reports no size and cannot seek, so the reader only learns
    // where data ends by reading.
    bool isSequential() const override { return true; }
    // Bytes handed out so far; this is also the read position.
    qint64 served = 0;

protected:
    // Serves the start bytes, then the repeated bytes cycled by modulo: with a 5-byte start and
    // "x" repeated, byte 7 is m_repeated[(7 - 5) % 1]; once served reaches kEnd the size becomes 0
    // and 0 is returned, which ends the data.
    qint64 readData(char *data, qint64 size) override
    {
        size = std::min(size, kEnd - served);
        for (qint64 i = 0; i < size; ++i, ++served) {
            data[i] =
                served < m_start.size() ? m_start[served] : m_repeated[(served - m_start.size()) % m_repeated.size()];
        }
        return size;
    }
    // Writes always fail, since the device is opened read-only.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    static constexpr qint64 kEnd = 16 * 1024 * 1024;
    QByteArray m_start;
    QByteArray m_repeated;
};

// bytes is taken by value, so the buffer reads this function's own copy, which outlives the
// reading; "v.csv" is the name given to the table.
TableRead readBytes(QByteArray bytes, const TableChecks &checks)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readValuesTable(buffer, QStringLiteral("v.csv"), checks);
}

// Non-empty defaults, so a row that leaves a value empty is filled from these rather than refused
// as missing.
const FieldValues kDefaults{QStringLiteral("Acme"), QStringLiteral("Words"), QStringLiteral("k")};

} // namespace

class TestPageValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refused_data();
    void refused();
    void stopsAtTheFirstRefusal();
    void rowsRead();

private:
    // Site folder for the checks, holding site/a.html, site/b.html and the folder site/folder that
    // initTestCase makes.
    QTemporaryDir m_dir;
};

void TestPageValues::initTestCase()
{
    // The NoSuchPage, PageIsFolder and SamePage rows rely on exactly these entries existing.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("site/folder")));
    for (const char *name : {"site/a.html", "site/b.html"}) {
        QFile page(m_dir.filePath(QLatin1String(name)));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<head></head>\n");
    }
}

void TestPageValues::refused_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<bool>("withDefaults");
    QTest::addColumn<TableFault>("fault");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column"); // 0: named instead
    QTest::addColumn<QString>("columnName");
    QTest::addColumn<QString>("page");
    // otherRow is the row of the earlier duplicate, 0 when there is none.
    QTest::addColumn<int>("otherRow");

    // Empty input has no header; the refusal is at row 1 and names the page column.
    QTest::newRow("nothing") << QByteArray() << true << TableFault::NoHeader << 1 << 0 << "page"
                             << "" << 0;
    // "title " matches "Title", so header names are compared regardless of case and the trailing
    // space, but reported as written, at column 3.
    QTest::newRow("a column twice, as written")
        << QByteArray("page,Title,title \n") << true << TableFault::SecondColumn << 1 << 3 << "title "
        << "" << 0;
    QTest::newRow("unknown column") << QByteArray("page,colour\n") << true << TableFault::UnknownColumn << 1 << 2
                                    << "colour"
                                    << "" << 0;
    QTest::newRow("no page column") << QByteArray("title\nx\n") << true << TableFault::NoPageColumn << 1 << 0 << "page"
                                    << "" << 0;
    // A one-column header with a three-cell row: column 3 is the first cell beyond the header, and
    // it has no name.
    QTest::newRow("a cell past the header")
        << QByteArray("page\nsite/a.html,,x\n") << true << TableFault::CellBeyondHeader << 2 << 3 << ""
        << "" << 0;
    QTest::newRow("page empty") << QByteArray("page,title\n,x\n") << true << TableFault::PageEmpty << 2 << 0 << "page"
                                << "" << 0;
    // The row "," is passed over as empty rather than refused, and rows still count it, so the
    // missing site/c.html is reported at row 4.
    QTest::newRow("no such page, after an empty row")
        << QByteArray("page\nsite/a.html\n,\nsite/c.html\n") << true << TableFault::NoSuchPage << 4 << 0 << "page"
        << "site/c.html" << 0;
    QTest::newRow("a folder") << QByteArray("page\nsite/folder\n") << true << TableFault::PageIsFolder << 2 << 0
                              << "page"
                              << "site/folder" << 0;
    // "./site/a.html" is the same file as row 2's "site/a.html", so pages are compared as resolved
    // paths, while the cell is reported as written with otherRow 2.
    QTest::newRow("the same page twice") << QByteArray("page\nsite/a.html\nsite/b.html\n./site/a.html\n") << true
                                         << TableFault::SamePage << 4 << 0 << "page"
                                         << "./site/a.html" << 2;
    // Without defaults, an empty company cell has nothing to fall back on.
    QTest::newRow("a value missing from the row and the defaults")
        << QByteArray("page,company\nsite/a.html,\n") << false << TableFault::ValueMissing << 2 << 0 << "company"
        << "" << 0;
    // A description of 256 characters is over the limit.
    QTest::newRow("too long") << "page,description\nsite/a.html," + QByteArray(256, 'd') + "\n"
                              << true << TableFault::ValueTooLong << 2 << 0 << "description"
                              << "" << 0;
    // 64 characters, the length of a SHA-256 hex digest, but the final "g" is not hex; the fault
    // points at column 2.
    QTest::newRow("read-as not a digest") << "page,read-as\nsite/a.html," + QByteArray(63, 'a') + "g\n"
                                          << true << TableFault::ReadAsNotDigest << 2 << 2 << "read-as"
                                          << "" << 0;
    // Text after a closing quote is a CSV error at row 2, column 1.
    QTest::newRow("not CSV") << QByteArray("page\n\"site/a.html\"x\n") << true << TableFault::Csv << 2 << 1 << ""
                             << "" << 0;
}

void TestPageValues::refused()
{
    QFETCH(QByteArray, csv);
    QFETCH(bool, withDefaults);
    QFETCH(TableFault, fault);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, columnName);
    QFETCH(QString, page);
    QFETCH(int, otherRow);
    // Defaults of empty values: a value a row leaves empty is missing.
    const TableRead read = readBytes(csv, {withDefaults ? kDefaults : FieldValues{}, m_dir.path()});
    // A refused table gives no table at all, only the problem.
    QVERIFY(!read.table);
    QCOMPARE(read.problem.fault, fault);
    QCOMPARE(read.problem.row, row);
    QCOMPARE(read.problem.column, column);
    QCOMPARE(read.problem.columnName, columnName);
    QCOMPARE(read.problem.page, page);
    QCOMPARE(read.problem.otherRow, otherRow);
}

void TestPageValues::stopsAtTheFirstRefusal()
{
    // The second row names no page: the endless rest is never read.
    EndlessDevice device("page,description\r\nsite/none.html,x\r\n", "site/a.html,words\r\n");
    const TableRead read = readValuesTable(device, QStringLiteral("endless"), {kDefaults, m_dir.path()});
    QCOMPARE(read.problem.fault, TableFault::NoSuchPage);
    QCOMPARE(read.problem.row, 2);
    // At most 256 KiB were read from a 16 MiB stream, which shows reading stopped soon after row
    // 2.
    QVERIFY2(device.served <= 256 * 1024, qPrintable(QString::number(device.served)));

    // A cell that never ends is refused, naming where it starts.
    EndlessDevice cell("page,description\r\nsite/a.html,\"", "x");
    const TableRead long_ = readValuesTable(cell, QStringLiteral("endless"), {kDefaults, m_dir.path()});
    QCOMPARE(long_.problem.fault, TableFault::Csv);
    // The CSV sub-error is CellTooLong, reported at row 2, column 2, where the quote opens, after
    // reading no more than 1 MiB.
    QCOMPARE(long_.problem.csv, pages::CsvError::CellTooLong);
    QCOMPARE(long_.problem.row, 2);
    QCOMPARE(long_.problem.column, 2);
    QVERIFY2(cell.served <= 1024 * 1024, qPrintable(QString::number(cell.served)));
}

void TestPageValues::rowsRead()
{
    // Page cells from the folder given; values typed, line breaks CR LF; a
    // value missing is left to later checks without defaults; read-as as
    // the digest's bytes, an empty cell none.
    const QByteArray digest = QCryptographicHash::hash("x", QCryptographicHash::Sha256);
    // The uppercase hex digest is accepted, and the LF inside the quoted cell is stored as CR LF;
    // with no defaults, site/b.html's empty cells are accepted.
    const TableRead read = readBytes("page,title,description,read-as,findings\n"
                                     "site/a.html,T,\"one\ntwo\"," +
                                         digest.toHex().toUpper() + ",x\nsite/b.html,,,,\n",
                                     {std::nullopt, m_dir.path()});
    QVERIFY2(read.table, qPrintable(QString::number(int(read.problem.fault))));
    const ValuesTable &table = *read.table;
    QCOMPARE(table.rows.size(), 2);
    QCOMPARE(table.rows[0].realPath, QFileInfo(m_dir.filePath(QStringLiteral("site/a.html"))).canonicalFilePath());
    QCOMPARE(table.rows[0].values.title, QStringLiteral("T"));
    QCOMPARE(table.rows[0].values.description, QStringLiteral("one\r\ntwo"));
    QCOMPARE(table.rows[0].readAs, digest);
    // Rows count records, not lines: the header is row 1, and although the quoted cell spans two
    // lines, site/b.html is row 3.
    QCOMPARE(table.rows[1].row, 3);
    QVERIFY(table.rows[1].readAs.isEmpty());
    // "findings" is not refused as an unknown column but listed as unused.
    QCOMPARE(table.unusedColumns, QStringList{"findings"});
}

QTEST_GUILESS_MAIN(TestPageValues)
#include "tst_pagevalues.moc"
