#include "csvtable.h"

#include "pageencoding.h"

#include <QStringDecoder>

#include <csv.h>

namespace larkspire::pages {

namespace {

// The file's byte-order mark is at most this long; the first bytes are held
// back until it can be told.
constexpr qsizetype kMarkLength = 3;

// Each piece handed to libcsv at most, so that a refusal stops the reading
// soon after the fault, however large the piece fed.
constexpr qsizetype kParseStep = 16 * 1024;

// Every byte of a cell is its own, spaces and tabs too.
int noSpace(unsigned char)
{
    return 0;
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

struct CsvReader::Reading
{
    RowHandler onRow;
    struct csv_parser parser;
    bool initialised = false;
    bool markTold = false;
    QByteArray start; // the first bytes, until the byte-order mark is told
    QStringList row;
    int rows = 0;
    bool stopped = false;
    CsvFault fault;

    void refuse(CsvError error)
    {
        fault = {error, rows + 1, int(row.size()) + 1};
        stopped = true;
    }

    static void cellRead(void *cell, size_t size, void *data)
    {
        auto *reading = static_cast<Reading *>(data);
        if (reading->stopped)
            return;
        if (qsizetype(size) > kMaxCsvCellBytes) {
            reading->refuse(CsvError::CellTooLong);
            return;
        }
        // A byte-order mark is the file's, taken off before; one at the start
        // of a cell is the cell's own text.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder.decode(QByteArrayView(static_cast<const char *>(cell), qsizetype(size)));
        if (decoder.hasError()) {
            reading->refuse(CsvError::NotUtf8);
            return;
        }
        reading->row.append(unguardedCell(text));
    }

    static void rowRead(int, void *data)
    {
        auto *reading = static_cast<Reading *>(data);
        if (reading->stopped)
            return;
        ++reading->rows;
        QStringList cells = std::move(reading->row);
        reading->row.clear();
        if (!reading->onRow(std::move(cells)))
            reading->stopped = true;
    }

    void libcsvFault() { refuse(csv_error(&parser) == CSV_EPARSE ? CsvError::StrayQuote : CsvError::OutOfMemory); }

    bool parse(QByteArrayView bytes)
    {
        while (!bytes.isEmpty() && !stopped) {
            const QByteArrayView step = bytes.first(std::min(bytes.size(), kParseStep));
            bytes = bytes.sliced(step.size());
            if (csv_parse(&parser, step.data(), size_t(step.size()), cellRead, rowRead, this) != size_t(step.size())) {
                if (!stopped)
                    libcsvFault();
                break;
            }
            // A cell still open holds its bytes in the parser's buffer: one
            // past the limit is refused before the rest of it is read. The
            // buffer grows to at most twice what a cell needs and is kept for
            // later cells, so only a buffer past twice the limit tells.
            if (!stopped && csv_get_buffer_size(&parser) > size_t(2 * kMaxCsvCellBytes + kParseStep))
                refuse(CsvError::CellTooLong);
        }
        return !stopped;
    }
};

CsvReader::CsvReader(RowHandler onRow)
    : d(std::make_unique<Reading>())
{
    d->onRow = std::move(onRow);
    d->initialised = csv_init(&d->parser, CSV_STRICT | CSV_STRICT_FINI) == 0;
    if (!d->initialised) {
        d->refuse(CsvError::OutOfMemory);
        return;
    }
    csv_set_space_func(&d->parser, noSpace);
}

CsvReader::~CsvReader()
{
    if (d->initialised)
        csv_free(&d->parser);
}

bool CsvReader::feed(QByteArrayView bytes)
{
    if (d->stopped)
        return false;
    if (!d->markTold) {
        d->start += bytes;
        if (d->start.size() < kMarkLength)
            return true;
        d->markTold = true;
        const QByteArray start = std::exchange(d->start, {});
        return d->parse(QByteArrayView(start).sliced(byteOrderMarkLength(start)));
    }
    return d->parse(bytes);
}

bool CsvReader::finish()
{
    if (!d->markTold) {
        d->markTold = true;
        const QByteArray start = std::exchange(d->start, {});
        if (!d->parse(QByteArrayView(start).sliced(byteOrderMarkLength(start))))
            return false;
    }
    if (d->stopped)
        return false;
    if (csv_fini(&d->parser, Reading::cellRead, Reading::rowRead, d.get()) != 0 && !d->stopped)
        d->libcsvFault();
    return !d->stopped;
}

const CsvFault &CsvReader::fault() const
{
    return d->fault;
}

int CsvReader::rowsRead() const
{
    return d->rows;
}

QString csvErrorText(CsvError error)
{
    switch (error) {
    case CsvError::StrayQuote:
        return QStringLiteral("a double quote that neither starts, ends nor doubles a quoted cell");
    case CsvError::NotUtf8:
        return QStringLiteral("not valid UTF-8");
    case CsvError::CellTooLong:
        return QStringLiteral("a cell over %1 KiB").arg(kMaxCsvCellBytes / 1024);
    case CsvError::OutOfMemory:
        return QStringLiteral("out of memory");
    case CsvError::None:
        break;
    }
    return {};
}

CsvRead readCsv(QByteArrayView bytes)
{
    CsvRead read;
    CsvReader reader([&](QStringList &&cells) {
        read.rows.append(std::move(cells));
        return true;
    });
    if (!reader.feed(bytes) || !reader.finish()) {
        read.fault = reader.fault();
        read.rows.clear();
    }
    return read;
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
