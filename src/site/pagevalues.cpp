/*
 * Reads and checks the per-page values table. CSV arrives in 64 KiB pieces through a CsvReader
 * callback. Row 1 goes to readHeader, which maps each column name to the page cell, the read-as
 * cell or a FieldValues member. Each later row is built by tableRow and then checked by checkRow,
 * which resolves its page file, refuses a second row for the same real file and checks the values
 * over the defaults. The first problem stops the reading. checkValuesTable runs checkRow again
 * over a whole table once the defaults are known.
 */
#include "pagevalues.h"

#include "csvtable.h"
#include "lastmod.h"
#include "linebreaks.h"
#include "siteaudit.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace larkspire::site {

namespace {

const QString kPageColumn = QLatin1String(kPageColumnName);
const QString kReadAsColumn = QLatin1String(kReadAsColumnName);

// Each read from the device at most.
constexpr qint64 kReadStep = 64 * 1024;

// Only fault, row and columnName are set here; every other field keeps its default.
TableProblem problemAt(TableFault fault, int row, const QString &columnName)
{
    TableProblem problem;
    problem.fault = fault;
    problem.row = row;
    problem.columnName = columnName;
    return problem;
}

TableProblem pageProblem(TableFault fault, const ValuesRow &row)
{
    TableProblem problem = problemAt(fault, row.row, kPageColumn);
    problem.page = row.page;
    return problem;
}

// Checks the row at r, as the rows before it are (its page there and listed
// once, its values valid over the defaults, or on their own when there are
// none yet), and lists it.
std::optional<TableProblem> checkRow(ValuesTable &table, qsizetype r, const std::optional<FieldValues> &defaults)
{
    // A reference into the table, so the realPath written below stays with the row.
    ValuesRow &row = table.rows[r];
    if (row.page.isEmpty())
        return problemAt(TableFault::PageEmpty, row.row, kPageColumn);
    // QFileInfo ignores the folder when the page cell is an absolute path.
    const QFileInfo info =
        table.pageFolder.isEmpty() ? QFileInfo(row.page) : QFileInfo(QDir(table.pageFolder), row.page);
    if (!info.exists())
        return pageProblem(TableFault::NoSuchPage, row);
    if (info.isDir())
        return pageProblem(TableFault::PageIsFolder, row);
    // Following symbolic links makes two names for one file share a key, so the second row reports
    // SamePage with the first row's number.
    row.realPath = info.canonicalFilePath();
    if (const auto before = table.byRealPath.constFind(row.realPath); before != table.byRealPath.cend()) {
        TableProblem problem = pageProblem(TableFault::SamePage, row);
        problem.otherRow = table.rows[*before].row;
        return problem;
    }

    // Without defaults, only lengths are checked here, and completeness is left to
    // checkValuesTable. Columns are checked in fieldColumns order, so company is reported before
    // description.
    const FieldValues values = defaults ? merged(row.values, *defaults) : row.values;
    for (const FieldColumn &column : fieldColumns()) {
        const QString &value = values.*column.member;
        if (defaults && isMissing(value))
            return problemAt(TableFault::ValueMissing, row.row, column.name);
        const RequiredField &field = requiredField(column.field);
        if (isTooLong(field, value.size())) {
            TableProblem problem = problemAt(TableFault::ValueTooLong, row.row, column.name);
            problem.length = value.size();
            problem.limit = field.maxLength;
            return problem;
        }
    }
    // Only the row's own lastmod is checked; an empty one passes.
    if (!row.values.lastmod.isEmpty() && !w3cDate(row.values.lastmod))
        return problemAt(TableFault::LastmodNotDate, row.row, QStringLiteral("lastmod"));
    // Listed only once every check has passed.
    table.byRealPath.insert(row.realPath, r);
    return std::nullopt;
}

// The header's columns: where the page, the read-as and each value stand.
struct Header
{
    qsizetype width = 0; // cells named
    qsizetype pageAt = -1;
    qsizetype readAsAt = -1;
    QList<std::pair<qsizetype, QString FieldValues::*>> fieldAt;
};

std::optional<TableProblem> readHeader(const QStringList &header, Header &read, QStringList &unused)
{
    // The page columns join the lookup so that their names map to members; the Field given to them
    // is not read here.
    QList<FieldColumn> fields = fieldColumns();
    for (const PageColumn &column : pageColumns())
        fields.append({column.name, column.name, Field::Company, column.member});
    const QStringList auditColumns = auditCsvColumns();
    QStringList seen;
    read.width = header.size();
    for (qsizetype c = 0; c < header.size(); ++c) {
        // Names are trimmed and lowercased, so " Page " is the page column and "Page,page" is a
        // SecondColumn.
        const QString name = header[c].trimmed().toLower();
        // Only the last cell may be empty: "page,company," gives a width of 2.
        if (name.isEmpty() && c == header.size() - 1) {
            read.width = c; // a comma at the end of the header row
            break;
        }
        // Prepared for a duplicate and reused for an unknown name. Its column counts from 1, and
        // columnName is the header cell as written.
        TableProblem problem = problemAt(TableFault::SecondColumn, 1, header[c]);
        problem.column = int(c) + 1;
        if (seen.contains(name))
            return problem;
        seen << name;
        const auto field =
            std::find_if(fields.cbegin(), fields.cend(), [&](const FieldColumn &f) { return f.name == name; });
        if (name == kPageColumn)
            read.pageAt = c;
        else if (name == kReadAsColumn)
            read.readAsAt = c;
        else if (field != fields.cend())
            read.fieldAt.append({c, field->member});
        else if (auditColumns.contains(name))
            unused << name;
        else {
            problem.fault = TableFault::UnknownColumn;
            return problem;
        }
    }
    if (read.pageAt < 0)
        return problemAt(TableFault::NoPageColumn, 1, kPageColumn);
    return std::nullopt;
}

// The row's cells as a row of the table, or why not.
std::optional<TableProblem> tableRow(const QStringList &cells, int number, const Header &header, ValuesRow &row)
{
    // Trailing empty cells past the header are allowed, as spreadsheets write them. With width 2,
    // "a.html,x," passes but "a.html,x,y" fails at column 3.
    for (qsizetype c = header.width; c < cells.size(); ++c) {
        if (!cells[c].isEmpty()) {
            TableProblem problem = problemAt(TableFault::CellBeyondHeader, number, {});
            problem.column = int(c) + 1;
            return problem;
        }
    }
    row.row = number;
    // value() gives an empty string past the end, so a short row leaves its last values to the
    // defaults.
    row.page = cells.value(header.pageAt);
    for (const auto &[c, member] : header.fieldAt)
        row.values.*member = toCrLf(cells.value(c));
    if (header.readAsAt >= 0) {
        const QString digest = cells.value(header.readAsAt).trimmed();
        const QByteArray bytes = QByteArray::fromHex(digest.toLatin1());
        const bool hex = std::all_of(digest.cbegin(), digest.cend(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c.toLower() >= u'a' && c.toLower() <= u'f');
        });
        // An empty cell means no check. Anything else must be exactly 64 hex digits, in either
        // case: "ab" fails on its length.
        if (!digest.isEmpty() && (digest.size() != 64 || !hex)) {
            TableProblem problem = problemAt(TableFault::ReadAsNotDigest, number, kReadAsColumn);
            problem.column = int(header.readAsAt) + 1;
            return problem;
        }
        row.readAs = bytes;
    }
    return std::nullopt;
}

} // namespace

QList<FieldColumn> fieldColumns()
{
    // The order here sets which column firstMissing and checkRow report first.
    return {
        {QStringLiteral("company"), QStringLiteral("company name"), Field::Company, &FieldValues::company},
        {QStringLiteral("description"), QStringLiteral("description"), Field::Description, &FieldValues::description},
        {QStringLiteral("keywords"), QStringLiteral("keywords"), Field::Keywords, &FieldValues::keywords},
    };
}

QList<PageColumn> pageColumns()
{
    return {
        {QStringLiteral("title"), &FieldValues::title},         {QStringLiteral("robots"), &FieldValues::robots},
        {QStringLiteral("canonical"), &FieldValues::canonical}, {QStringLiteral("image"), &FieldValues::image},
        {QStringLiteral("lastmod"), &FieldValues::lastmod},
    };
}

std::optional<FieldColumn> firstMissing(const FieldValues &values)
{
    for (const FieldColumn &column : fieldColumns()) {
        if (isMissing(values.*column.member))
            return column;
    }
    return std::nullopt;
}

FieldValues merged(const FieldValues &row, const FieldValues &defaults)
{
    // Starting from the defaults, each non-empty value of the row replaces its default in both
    // column lists. A row with an empty description gets the default's.
    FieldValues values = defaults;
    for (const FieldColumn &column : fieldColumns()) {
        if (!(row.*column.member).isEmpty())
            values.*column.member = row.*column.member;
    }
    for (const PageColumn &column : pageColumns()) {
        if (!(row.*column.member).isEmpty())
            values.*column.member = row.*column.member;
    }
    return values;
}

const ValuesRow *ValuesTable::rowFor(const QString &realPath) const
{
    // An empty path never matches, even if a row's realPath is still unset.
    const auto found = realPath.isEmpty() ? byRealPath.cend() : byRealPath.constFind(realPath);
    // The pointer is into rows and holds only while rows is unchanged.
    return found == byRealPath.cend() ? nullptr : &rows[*found];
}

FieldValues ValuesTable::valuesFor(const QString &realPath, const FieldValues &defaults, bool *listed) const
{
    const ValuesRow *row = rowFor(realPath);
    if (listed)
        *listed = row != nullptr;
    return row ? merged(row->values, defaults) : defaults;
}

TableRead readValuesTable(QIODevice &device, const QString &source, const TableChecks &checks)
{
    ValuesTable table;
    table.source = source;
    table.pageFolder = checks.pageFolder;
    Header header;
    std::optional<TableProblem> problem;
    pages::CsvReader reader([&](QStringList &&cells) {
        // The number includes the row being handed over, so the header is 1, as ValuesRow counts
        // rows.
        const int number = reader.rowsRead();
        if (number == 1) {
            problem = readHeader(cells, header, table.unusedColumns);
            return !problem;
        }
        // Skipped rows still count, so later rows keep their spreadsheet numbers.
        if (std::all_of(cells.cbegin(), cells.cend(), [](const QString &cell) { return cell.isEmpty(); }))
            return true; // a spreadsheet's empty row
        ValuesRow row;
        problem = tableRow(cells, number, header, row);
        if (problem)
            return false;
        // Appended first because checkRow works by index. On a problem the whole table is dropped.
        table.rows.append(std::move(row));
        problem = checkRow(table, table.rows.size() - 1, checks.defaults);
        return !problem;
    });
    QByteArray piece;
    bool going = true;
    for (;;) {
        // The buffer is reused, and only the bytes read are fed to the reader.
        piece.resize(kReadStep);
        const qint64 got = device.read(piece.data(), kReadStep);
        if (got < 0) {
            TableProblem unreadable = problemAt(TableFault::Unreadable, 0, {});
            unreadable.systemReason = device.errorString();
            return {std::nullopt, unreadable};
        }
        if (got == 0)
            break;
        going = reader.feed(QByteArrayView(piece).first(got));
        if (!going)
            break;
    }
    // finish is called only when nothing stopped the reading, so that it can hand over a last row
    // without a line break.
    if (going)
        going = reader.finish();
    // A row's own problem comes first, since the callback's refusal also leaves going false.
    if (problem)
        return {std::nullopt, *problem};
    if (!going) {
        TableProblem csv = problemAt(TableFault::Csv, reader.fault().row, {});
        csv.column = reader.fault().column;
        csv.csv = reader.fault().error;
        return {std::nullopt, csv};
    }
    // An empty file never reaches the callback, so no header was checked.
    if (reader.rowsRead() == 0)
        return {std::nullopt, problemAt(TableFault::NoHeader, 1, kPageColumn)};
    return {std::move(table), {}};
}

TableRead checkValuesTable(ValuesTable table, const FieldValues &defaults)
{
    // The index is rebuilt from nothing, so every row is checked again, now with the defaults, and
    // missing values are caught.
    table.byRealPath.clear();
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        if (std::optional<TableProblem> problem = checkRow(table, r, defaults))
            return {std::nullopt, *problem};
    }
    return {std::move(table), {}};
}

} // namespace larkspire::site
