// CSV as spreadsheets write it: the cells read back exactly, the rows written
// so that they read back, and where a file that is not CSV goes wrong.

#include "csvtable.h"

#include <QTest>

using namespace larkspire::pages;

using Rows = QList<QStringList>;

Q_DECLARE_METATYPE(larkspire::pages::CsvError)

class TestCsvTable : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void refused_data();
    void refused();
    void stopsEarly();
    void roundTrip();
    void formulaGuard_data();
    void formulaGuard();
};

void TestCsvTable::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("plain, CR LF") << QByteArray("page,description\r\na.html,Widgets\r\n")
                                  << Rows{{"page", "description"}, {"a.html", "Widgets"}};
    QTest::newRow("LF, no line end at the end")
        << QByteArray("page,description\na.html,Widgets") << Rows{{"page", "description"}, {"a.html", "Widgets"}};
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFpage\r\na.html\r\n") << Rows{{"page"}, {"a.html"}};
    QTest::newRow("quoted comma, doubled quote, line break")
        << QByteArray("a,b,c\r\n\"x, y\",\"say \"\"hi\"\"\",\"one\r\ntwo\"\r\n")
        << Rows{{"a", "b", "c"}, {"x, y", "say \"hi\"", "one\r\ntwo"}};
    QTest::newRow("spaces around a cell are kept") << QByteArray(" a ,\tb\n") << Rows{{" a ", "\tb"}};
    QTest::newRow("empty cells") << QByteArray("a,b,c\n,,\nx,,\"\"\n")
                                 << Rows{{"a", "b", "c"}, {"", "", ""}, {"x", "", ""}};
    QTest::newRow("empty lines skipped") << QByteArray("a\r\n\r\nb\r\n\r\n") << Rows{{"a"}, {"b"}};
    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9,\xF0\x9F\x98\x80\n")
                           << Rows{{QString::fromUtf8("café"), QString::fromUtf8("😀")}};
    QTest::newRow("a cell that starts with a byte-order mark keeps it")
        << QByteArray("\xEF\xBB\xBF\"\xEF\xBB\xBF"
                      "a\",\xEF\xBB\xBF"
                      "b\n")
        << Rows{{QStringLiteral("\uFEFFa"), QStringLiteral("\uFEFFb")}};
    QTest::newRow("nothing") << QByteArray() << Rows{};
}

void TestCsvTable::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    const CsvRead read = readCsv(bytes);
    QVERIFY2(read.ok(), qPrintable(csvErrorText(read.fault.error)));
    QCOMPARE(read.rows, rows);

    // Fed a byte at a time (a byte-order mark, a quote, a line end split
    // between pieces), the same rows.
    Rows streamed;
    CsvReader reader([&](QStringList &&cells) {
        streamed.append(std::move(cells));
        return true;
    });
    for (qsizetype i = 0; i < bytes.size(); ++i)
        QVERIFY(reader.feed(QByteArrayView(bytes).sliced(i, 1)));
    QVERIFY(reader.finish());
    QCOMPARE(streamed, rows);
}

void TestCsvTable::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<CsvError>("error");

    // A quoted line break stays in its row: the spreadsheet's row 3 is the third record.
    QTest::newRow("not UTF-8, row and column")
        << QByteArray("a,b\r\n\"1\r\n1\",x\r\nz,caf\xE9\r\n") << 3 << 2 << CsvError::NotUtf8;
    QTest::newRow("quote inside an unquoted cell")
        << QByteArray("a,b\nx,say \"hi\"\n") << 2 << 2 << CsvError::StrayQuote;
    QTest::newRow("text after a closing quote") << QByteArray("a,b\n\"x\"y,z\n") << 2 << 1 << CsvError::StrayQuote;
    QTest::newRow("quote never closed") << QByteArray("a,b\nx,\"open\n") << 2 << 2 << CsvError::StrayQuote;
    // The limit counts the cell's own bytes, not its quotes.
    const QByteArray longest(kMaxCsvCellBytes, 'x');
    QTest::newRow("a cell one byte over the limit") << "a,b\n" + longest + ",y\nz," + longest + "x\n"
                                                    << 3 << 2 << CsvError::CellTooLong;
    QTest::newRow("a quoted cell over the limit, the last of the file")
        << "a,b\ny,\"" + longest + "\"\nz,\"" + longest + "x\"" << 3 << 2 << CsvError::CellTooLong;
}

void TestCsvTable::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(CsvError, error);
    const CsvRead read = readCsv(bytes);
    QCOMPARE(read.fault.error, error);
    QCOMPARE(read.fault.row, row);
    QCOMPARE(read.fault.column, column);
    QVERIFY(read.rows.isEmpty());
}

void TestCsvTable::stopsEarly()
{
    // A cell that never ends is refused a little past the limit, not at the
    // end of the file, and the handler's "stop" ends the reading at its row.
    const QByteArray piece(4096, 'x');
    CsvReader endless([](QStringList &&) { return true; });
    QVERIFY(endless.feed("page\nsite/a.html\n\""));
    qsizetype fed = 0;
    while (fed < 1024 * 1024 && endless.feed(piece))
        fed += piece.size();
    QCOMPARE(endless.fault().error, CsvError::CellTooLong);
    QCOMPARE(endless.fault().row, 3);
    QCOMPARE(endless.fault().column, 1);
    QVERIFY2(fed <= 4 * kMaxCsvCellBytes, qPrintable(QString::number(fed)));

    int rows = 0;
    CsvReader stopped([&](QStringList &&) { return ++rows < 2; });
    QVERIFY(!stopped.feed("page\na\nb\nc\n"));
    QVERIFY(!stopped.finish());
    QCOMPARE(rows, 2);
    QCOMPARE(stopped.fault().error, CsvError::None);
}

void TestCsvTable::roundTrip()
{
    // A first cell that starts with what reads as a byte-order mark is
    // quoted, so that the reader does not take it for the file's.
    const Rows marked{{QStringLiteral("\uFEFFpage"), QStringLiteral("\uFEFF")}};
    QCOMPARE(readCsv(csvRow(marked.first())).rows, marked);

    const Rows rows{{"page", "description"},
                    {"site/a b.html", QString::fromUtf8("Commas, \"quotes\",\r\nline breaks, café 😀")},
                    {" lead", "trail "},
                    {""},
                    {"", "plain"}};
    QByteArray bytes;
    for (const QStringList &row : rows)
        bytes += csvRow(row);
    // Quoted only where needed, each row ending in CR LF.
    QCOMPARE(bytes,
             QByteArray("page,description\r\n"
                        "site/a b.html,\"Commas, \"\"quotes\"\",\r\nline breaks, caf\xC3\xA9 \xF0\x9F\x98\x80\"\r\n"
                        "\" lead\",\"trail \"\r\n"
                        "\"\"\r\n"
                        ",plain\r\n"));
    QCOMPARE(readCsv(bytes).rows, rows);
}

void TestCsvTable::formulaGuard_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QByteArray>("written");

    for (const char *start : {"=", "+", "-", "@"})
        QTest::addRow("%s", start) << QString::fromLatin1(start) + "SUM(A1)"
                                   << "'" + QByteArray(start) + "SUM(A1)";
    QTest::newRow("tab") << QStringLiteral("\tx") << QByteArray("'\tx");
    QTest::newRow("carriage return") << QStringLiteral("\rx") << QByteArray("\"'\rx\"");
    QTest::newRow("already guarded") << QStringLiteral("'=x") << QByteArray("''=x");
    QTest::newRow("two quotes before") << QStringLiteral("''-1") << QByteArray("'''-1");
    QTest::newRow("a quote alone") << QStringLiteral("'") << QByteArray("'");
    QTest::newRow("a quote before text") << QStringLiteral("'x") << QByteArray("'x");
    QTest::newRow("inside the cell") << QStringLiteral("a=b-c") << QByteArray("a=b-c");
    QTest::newRow("after a space") << QStringLiteral(" =x") << QByteArray("\" =x\"");
}

void TestCsvTable::formulaGuard()
{
    QFETCH(QString, cell);
    QFETCH(QByteArray, written);
    const QByteArray row = csvRow({QStringLiteral("page"), cell});
    QCOMPARE(row, "page," + written + "\r\n");
    const Rows expected{{QStringLiteral("page"), cell}};
    QCOMPARE(readCsv(row).rows, expected);
}

QTEST_GUILESS_MAIN(TestCsvTable)
#include "tst_csvtable.moc"
