#include "pagevalues.h"

#include "csvtable.h"
#include "linebreaks.h"
#include "siteaudit.h"

#include <QFileInfo>

#include <algorithm>

namespace larkspire::site {

namespace {

const QString kPageColumn = QStringLiteral("page");

TableRead refused(int row, const QString &column, const QString &text)
{
    return {std::nullopt, {row, column, text}};
}

// Checks the row at r, as the rows before it are (its page there and listed
// once, its values valid over the defaults), and lists it.
std::optional<TableProblem> checkRow(ValuesTable &table, qsizetype r, const FieldValues &defaults)
{
    ValuesRow &row = table.rows[r];
    if (row.page.isEmpty())
        return TableProblem{row.row, kPageColumn, QStringLiteral("empty; it names the page of the row")};
    const QFileInfo info(row.page);
    if (!info.exists())
        return TableProblem{row.row, kPageColumn, QStringLiteral("no such page: %1").arg(row.page)};
    if (info.isDir())
        return TableProblem{row.row, kPageColumn, QStringLiteral("a folder, not a page: %1").arg(row.page)};
    row.canonical = info.canonicalFilePath();
    if (const auto before = table.byCanonical.constFind(row.canonical); before != table.byCanonical.cend())
        return TableProblem{row.row, kPageColumn,
                            QStringLiteral("the same page as row %1: %2").arg(table.rows[*before].row).arg(row.page)};

    const FieldValues values = merged(row.values, defaults);
    for (const FieldColumn &column : fieldColumns()) {
        const QString &value = values.*column.member;
        if (isMissing(value))
            return TableProblem{row.row, column.name,
                                QStringLiteral("empty, and no --%1 given for it").arg(column.name)};
        const RequiredField &field = requiredField(column.field);
        if (isTooLong(field, value.size()))
            return TableProblem{
                row.row, column.name,
                QStringLiteral("%1 characters long; at most %2").arg(value.size()).arg(field.maxLength)};
    }
    table.byCanonical.insert(row.canonical, r);
    return std::nullopt;
}

} // namespace

QList<FieldColumn> fieldColumns()
{
    return {
        {QStringLiteral("company"), QStringLiteral("company name"), Field::Company, &FieldValues::company},
        {QStringLiteral("description"), QStringLiteral("description"), Field::Description, &FieldValues::description},
        {QStringLiteral("keywords"), QStringLiteral("keywords"), Field::Keywords, &FieldValues::keywords},
    };
}

QList<PageColumn> pageColumns()
{
    return {
        {QStringLiteral("title"), &FieldValues::title},
        {QStringLiteral("robots"), &FieldValues::robots},
        {QStringLiteral("canonical"), &FieldValues::canonical},
        {QStringLiteral("image"), &FieldValues::image},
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

FieldValues ValuesTable::valuesFor(const QString &canonicalPath, const FieldValues &defaults, bool *listed) const
{
    const auto found = canonicalPath.isEmpty() ? byCanonical.cend() : byCanonical.constFind(canonicalPath);
    if (listed)
        *listed = found != byCanonical.cend();
    return found == byCanonical.cend() ? defaults : merged(rows[*found].values, defaults);
}

TableRead readValuesTable(const QByteArray &bytes, const QString &source, const FieldValues &defaults)
{
    const pages::CsvRead csv = pages::readCsv(bytes);
    if (!csv.ok())
        return refused(csv.errorRow, QStringLiteral("column %1").arg(csv.errorColumn), csv.error);
    if (csv.rows.isEmpty())
        return refused(1, kPageColumn, QStringLiteral("no header row; the first row names the columns"));

    // The columns by the header's names; the audit's own are read and not used.
    QList<FieldColumn> fields = fieldColumns();
    for (const PageColumn &column : pageColumns())
        fields.append({column.name, column.name, Field::Company, column.member});
    const QStringList auditColumns = auditCsvColumns();
    ValuesTable table;
    table.source = source;
    qsizetype pageAt = -1;
    QList<std::pair<qsizetype, QString FieldValues::*>> fieldAt;
    QStringList seen;
    const QStringList &header = csv.rows.front();
    for (qsizetype c = 0; c < header.size(); ++c) {
        const QString name = header[c].trimmed().toLower();
        if (name.isEmpty() && c == header.size() - 1)
            break; // a comma at the end of the header row
        if (seen.contains(name))
            return refused(1, header[c], QStringLiteral("a second column of this name"));
        seen << name;
        if (name == kPageColumn) {
            pageAt = c;
            continue;
        }
        const auto field =
            std::find_if(fields.cbegin(), fields.cend(), [&](const FieldColumn &f) { return f.name == name; });
        if (field != fields.cend())
            fieldAt.append({c, field->member});
        else if (auditColumns.contains(name))
            table.unusedColumns << name;
        else {
            QStringList names;
            for (const FieldColumn &f : fields)
                names << f.name;
            QStringList others;
            for (const QString &column : auditColumns) {
                if (column != kPageColumn && !names.contains(column))
                    others << column;
            }
            return refused(1, header[c],
                           QStringLiteral("not a column this program reads (page, %1, or the audit's %2)")
                               .arg(names.join(u", "), others.join(u", ")));
        }
    }
    if (pageAt < 0)
        return refused(1, kPageColumn, QStringLiteral("no page column; it names the page of each row"));

    for (qsizetype r = 1; r < csv.rows.size(); ++r) {
        const QStringList &cells = csv.rows[r];
        const int number = int(r) + 1;
        if (std::all_of(cells.begin(), cells.end(), [](const QString &cell) { return cell.isEmpty(); }))
            continue; // a spreadsheet's empty row
        for (qsizetype c = header.size(); c < cells.size(); ++c) {
            if (!cells[c].isEmpty())
                return refused(number, QStringLiteral("column %1").arg(c + 1),
                               QStringLiteral("a cell beyond the last named column"));
        }
        ValuesRow row;
        row.row = number;
        row.page = cells.value(pageAt);
        for (const auto &[c, member] : fieldAt)
            row.values.*member = toCrLf(cells.value(c));
        table.rows.append(std::move(row));
        if (const std::optional<TableProblem> problem = checkRow(table, table.rows.size() - 1, defaults))
            return {std::nullopt, *problem};
    }
    return {std::move(table), {}};
}

TableRead checkValuesTable(ValuesTable table, const FieldValues &defaults)
{
    table.byCanonical.clear();
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        if (const std::optional<TableProblem> problem = checkRow(table, r, defaults))
            return {std::nullopt, *problem};
    }
    return {std::move(table), {}};
}

} // namespace larkspire::site
