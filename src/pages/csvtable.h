#pragma once

// CSV as spreadsheets read and write it (RFC 4180): comma-separated cells,
// quoted where they hold a comma, a double quote or a line break, in UTF-8
// with or without a byte-order mark, rows ending in CR LF or LF. Bytes in,
// cells out, and the other way round; no files.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace larkspire::pages {

// The longest cell read, in bytes as the file holds it: no value the program
// writes comes near it, and a file that is one long cell is refused before
// it is read whole.
inline constexpr qsizetype kMaxCsvCellBytes = 64 * 1024;

enum class CsvError {
    None,
    StrayQuote,  // a double quote that neither starts, ends nor doubles a quoted cell
    NotUtf8,     // a cell that is not valid UTF-8
    CellTooLong, // a cell over kMaxCsvCellBytes
    OutOfMemory,
};

// The fault in words, as both front ends put it.
QString csvErrorText(CsvError error);

// Where a CSV file is refused: 1-based (the header is row 1, a quoted line
// break does not start a new row), and why.
struct CsvFault
{
    CsvError error = CsvError::None;
    int row = 0;
    int column = 0;
};

// Reads CSV handed over in pieces of any size, each row to the handler as
// soon as it ends, so that a file is never held whole. Empty lines between
// rows are skipped, as spreadsheets skip them; spaces around a cell are part
// of it.
class CsvReader
{
public:
    // Takes each row (the header first), each cell unguarded; false stops
    // the reading.
    using RowHandler = std::function<bool(QStringList &&cells)>;

    explicit CsvReader(RowHandler onRow);
    ~CsvReader();
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    // false once the file is refused or the handler stopped: feed no more.
    bool feed(QByteArrayView bytes);
    // The end of the file: the last row, if it has no line end.
    bool finish();

    const CsvFault &fault() const;
    int rowsRead() const;

private:
    struct Reading;
    std::unique_ptr<Reading> d;
};

struct CsvRead
{
    QList<QStringList> rows; // the header row first, as the file holds them; none when refused
    CsvFault fault;

    bool ok() const { return fault.error == CsvError::None; }
};

// Reads every row of bytes held whole, each cell unguarded.
CsvRead readCsv(QByteArrayView bytes);

// One row, each cell guarded and quoted only when it needs to be, ending in CR LF.
QByteArray csvRow(const QStringList &cells);

// A spreadsheet runs a cell that starts with "=", "+", "-", "@", a tab or a
// carriage return as a formula, so such a cell is written after a "'", as
// OWASP advises, and reading takes exactly that "'" off again. A cell that
// already starts with "'"s before one of them gets one more, so that every
// cell reads back as it was. csvRow and readCsv do both.
QString guardedCell(const QString &cell);
QString unguardedCell(const QString &cell);

} // namespace larkspire::pages
