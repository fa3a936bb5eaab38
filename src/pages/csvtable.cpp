#include "csvtable.h"

#include "pageencoding.h"

#include <QStringDecoder>

#include <csv.h>

namespace larkspire::pages {

namespace {

struct Reading
{
    CsvRead result;
    QStringList row;
    bool failed = false;
};

// Every byte of a cell is its own, spaces and tabs too.
int noSpace(unsigned char)
{
    return 0;
}

void cellRead(void *cell, size_t size, void *data)
{
    auto *reading = static_cast<Reading *>(data);
    if (reading->failed)
        return;
    // A byte-order mark is the file's, taken off before; one at the start of
    // a cell is the cell's own text.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(static_cast<const char *>(cell), qsizetype(size)));
    if (decoder.hasError()) {
        reading->failed = true;
        reading->result.errorRow = int(reading->result.rows.size()) + 1;
        reading->result.errorColumn = int(reading->row.size()) + 1;
        reading->result.error = QStringLiteral("not valid UTF-8");
        return;
    }
    reading->row.append(unguardedCell(text));
}

void rowRead(int, void *data)
{
    auto *reading = static_cast<Reading *>(data);
    if (reading->failed)
        return;
    reading->result.rows.append(std::move(reading->row));
    reading->row.clear();
}

bool needsQuotes(const QString &cell)
{
    for (const QChar c : cell) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    // Spreadsheets keep spaces around an unquoted cell, but not every reader
    // does; and a cell that starts with what reads as a byte-order mark must
    // not stand first in the file unquoted.
    return !cell.isEmpty() && (cell.front().isSpace() || cell.back().isSpace() || cell.front() == QChar::ByteOrderMark);
}

} // namespace

CsvRead readCsv(QByteArrayView bytes)
{
    bytes = bytes.sliced(byteOrderMarkLength(bytes));
    Reading reading;
    struct csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        reading.result.error = QStringLiteral("out of memory");
        return reading.result;
    }
    csv_set_space_func(&parser, noSpace);
    const size_t parsed = csv_parse(&parser, bytes.data(), size_t(bytes.size()), cellRead, rowRead, &reading);
    const bool whole =
        parsed == size_t(bytes.size()) && !reading.failed && csv_fini(&parser, cellRead, rowRead, &reading) == 0;
    if (!whole && !reading.failed) {
        reading.result.errorRow = int(reading.result.rows.size()) + 1;
        reading.result.errorColumn = int(reading.row.size()) + 1;
        reading.result.error =
            csv_error(&parser) == CSV_EPARSE
                ? QStringLiteral("a double quote that neither starts, ends nor doubles a quoted cell")
                : QString::fromLatin1(csv_strerror(csv_error(&parser)));
    }
    csv_free(&parser);
    if (!reading.result.ok())
        reading.result.rows.clear();
    return reading.result;
}

QByteArray csvRow(const QStringList &cells)
{
    // A row of one empty cell, written bare, would be an empty line, which
    // readers skip.
    if (cells.size() == 1 && cells.front().isEmpty())
        return QByteArrayLiteral("\"\"\r\n");
    QByteArray row;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            row += ',';
        const QString cell = guardedCell(cells[i]);
        const QByteArray utf8 = cell.toUtf8();
        if (!needsQuotes(cell)) {
            row += utf8;
            continue;
        }
        // At most every byte doubled, and the two quotes.
        QByteArray quoted(utf8.size() * 2 + 2, Qt::Uninitialized);
        quoted.resize(
            qsizetype(csv_write(quoted.data(), size_t(quoted.size()), utf8.constData(), size_t(utf8.size()))));
        row += quoted;
    }
    return row + "\r\n";
}

namespace {

// Whether the cell starts with "'"s (quotes of them) and then what a
// spreadsheet takes for the start of a formula.
bool startsLikeFormula(const QString &cell, qsizetype quotes)
{
    qsizetype at = 0;
    while (at < cell.size() && cell[at] == u'\'')
        ++at;
    if (at < quotes || at == cell.size())
        return false;
    const QChar c = cell[at];
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

} // namespace

QString guardedCell(const QString &cell)
{
    return startsLikeFormula(cell, 0) ? QLatin1Char('\'') + cell : cell;
}

QString unguardedCell(const QString &cell)
{
    return startsLikeFormula(cell, 1) ? cell.sliced(1) : cell;
}

} // namespace larkspire::pages
