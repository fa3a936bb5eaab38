#pragma once

// CSV as spreadsheets read and write it (RFC 4180): comma-separated cells,
// quoted where they hold a comma, a double quote or a line break, in UTF-8
// with or without a byte-order mark, rows ending in CR LF or LF. Bytes in,
// cells out, and the other way round; no files.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

namespace larkspire::pages {

struct CsvRead
{
    QList<QStringList> rows; // the header row first, as the file holds them
    // When the file cannot be read: where (1-based; the header is row 1, a
    // quoted line break does not start a new row) and why.
    int errorRow = 0;
    int errorColumn = 0;
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// Reads every row, each cell unguarded. Empty lines between rows are
// skipped, as spreadsheets skip them; spaces around a cell are part of it.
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
