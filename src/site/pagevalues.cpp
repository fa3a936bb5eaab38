#include "pagevalues.h"

#include "csvtable.h"
#include "filekind.h"
#include "inputcheck.h"
#include "linebreaks.h"
#include "siteaudit.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace larkspire {

namespace {

const QString kPageColumn = QStringLiteral("page");

TableRead refused(const QString &source, int row, const QString &column, const QString &text)
{
    return {std::nullopt, QStringLiteral("larkspire: %1:%2: %3: %4\n").arg(source).arg(row).arg(column, text)};
}

} // namespace

TableRead readValuesTable(const QString &path, QIODevice &standardInput, const FieldValues &defaults)
{
    const bool isStandardInput = path == QLatin1String("-");
    const QString source = isStandardInput ? QStringLiteral("standard input") : path;
    QFile file(path);
    QIODevice &device = isStandardInput ? standardInput : file;
    QByteArray bytes;
    if (!isStandardInput && isNotRegularFile(fileKind(path)))
        return {std::nullopt,
                QStringLiteral("larkspire: could not read the values from \"%1\": not a regular file\n").arg(path)};
    if ((!isStandardInput && !file.open(QIODevice::ReadOnly)) || !readAll(device, bytes))
        return {
            std::nullopt,
            QStringLiteral("larkspire: could not read the values from \"%1\": %2\n").arg(source, device.errorString())};

    const pages::CsvRead csv = pages::readCsv(bytes);
    if (!csv.ok()) {
        return refused(source, csv.errorRow, QStringLiteral("column %1").arg(csv.errorColumn), csv.error);
    }
    if (csv.rows.isEmpty())
        return refused(source, 1, kPageColumn, QStringLiteral("no header row; the first row names the columns"));

    // The columns by the header's names; the audit's own are read and not used.
    const QList<FieldColumn> fields = fieldColumns();
    const QStringList auditColumns = pages::auditCsvColumns();
    ValuesTable table;
    table.source = source;
    qsizetype pageAt = -1;
    QList<std::pair<qsizetype, const FieldColumn *>> fieldAt;
    QStringList seen;
    const QStringList &header = csv.rows.front();
    for (qsizetype c = 0; c < header.size(); ++c) {
        const QString name = header[c].trimmed().toLower();
        if (name.isEmpty() && c == header.size() - 1)
            break; // a comma at the end of the header row
        if (seen.contains(name))
            return refused(source, 1, header[c], QStringLiteral("a second column of this name"));
        seen << name;
        if (name == kPageColumn) {
            pageAt = c;
            continue;
        }
        const FieldColumn *field = nullptr;
        for (const FieldColumn &f : fields) {
            if (f.name == name)
                field = &f;
        }
        if (field)
            fieldAt.append({c, field});
        else if (auditColumns.contains(name))
            table.unusedColumns << name;
        else
            return refused(source, 1, header[c],
                           QStringLiteral("not a column this program reads (page, %1, or the audit's %2)")
                               .arg(QStringList{fields[0].name, fields[1].name, fields[2].name}.join(u", "),
                                    auditColumns.mid(4).join(u", ")));
    }
    if (pageAt < 0)
        return refused(source, 1, kPageColumn, QStringLiteral("no page column; it names the page of each row"));

    for (qsizetype r = 1; r < csv.rows.size(); ++r) {
        const QStringList &cells = csv.rows[r];
        const int number = int(r) + 1;
        if (std::all_of(cells.begin(), cells.end(), [](const QString &cell) { return cell.isEmpty(); }))
            continue; // a spreadsheet's empty row
        for (qsizetype c = header.size(); c < cells.size(); ++c) {
            if (!cells[c].isEmpty())
                return refused(source, number, QStringLiteral("column %1").arg(c + 1),
                               QStringLiteral("a cell beyond the last named column"));
        }
        PageRow row;
        row.row = number;
        row.page = cells.value(pageAt);
        if (row.page.isEmpty())
            return refused(source, number, kPageColumn, QStringLiteral("empty; it names the page of the row"));
        const QFileInfo info(row.page);
        if (!info.exists())
            return refused(source, number, kPageColumn, QStringLiteral("no such page: %1").arg(row.page));
        if (info.isDir())
            return refused(source, number, kPageColumn, QStringLiteral("a folder, not a page: %1").arg(row.page));
        row.canonical = info.canonicalFilePath();
        if (const auto before = table.byCanonical.constFind(row.canonical); before != table.byCanonical.cend())
            return refused(source, number, kPageColumn,
                           QStringLiteral("the same page as row %1: %2").arg(table.rows[*before].row).arg(row.page));

        row.values = defaults;
        for (const auto &[c, field] : fieldAt) {
            if (!cells.value(c).isEmpty())
                row.values.*field->member = toCrLf(cells.value(c));
        }
        for (const FieldColumn &field : fields) {
            const QString &value = row.values.*field.member;
            if (isMissing(value))
                return refused(source, number, field.name,
                               QStringLiteral("empty, and no --%1 given for it").arg(field.name));
            if (field.maxLength > 0 && value.size() > field.maxLength)
                return refused(source, number, field.name,
                               QStringLiteral("%1 characters long; at most %2").arg(value.size()).arg(field.maxLength));
        }
        table.byCanonical.insert(row.canonical, table.rows.size());
        table.rows.append(std::move(row));
    }
    return {std::move(table), {}};
}

QString missingDefault(const QString &page, const FieldValues &defaults, const QString &source)
{
    for (const FieldColumn &field : fieldColumns()) {
        if (isMissing(defaults.*field.member))
            return QStringLiteral("larkspire: %1: not in %2, and no --%3 given for it\n").arg(page, source, field.name);
    }
    return {};
}

} // namespace larkspire
