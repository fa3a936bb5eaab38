#include "valuesfile.h"

#include "csvtable.h"
#include "pagefile.h"
#include "pagerules.h"
#include "pagevalues.h"
#include "siteaudit.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace larkspire::sitewindow {

namespace {

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

QByteArray valuesFileBytes(const QList<SitePage> &pages)
{
    QStringList columns = site::auditCsvColumns();
    for (const SitePage &page : pages) {
        for (auto it = page.otherColumns.cbegin(); it != page.otherColumns.cend(); ++it) {
            if (!columns.contains(it.key()))
                columns << it.key();
        }
    }
    QByteArray bytes = pages::csvRow(columns);
    for (const SitePage &page : pages) {
        if (!page.readError.isEmpty())
            continue;
        QStringList cells;
        for (const QString &column : std::as_const(columns)) {
            if (column == QLatin1String("page"))
                cells << page.file; // absolute: Open Values and --values read it back from anywhere
            else if (column == QLatin1String("title"))
                cells << page.text(EditField::Title);
            else if (column == QLatin1String("description"))
                cells << page.text(EditField::Description);
            else if (column == QLatin1String("robots"))
                cells << page.text(EditField::Robots);
            else if (column == QLatin1String("findings"))
                cells << findingCodes(page).join(QLatin1Char(' '));
            else
                cells << page.otherColumns.value(column);
        }
        bytes += pages::csvRow(cells);
    }
    return bytes;
}

OpenedValues readValuesFile(const QString &path, const QList<SitePage> &pages)
{
    OpenedValues opened;
    const site::PageFile file = site::readPageFile(path);
    if (file.problem == site::ReadProblem::NotRegularFile) {
        opened.problem = QStringLiteral("not a regular file");
        return opened;
    }
    if (file.problem == site::ReadProblem::CannotRead) {
        opened.problem = file.systemReason;
        return opened;
    }
    // Page cells are relative to the file's folder: written out whole, the
    // values table checks them wherever the window runs.
    pages::CsvRead csv = pages::readCsv(file.bytes);
    if (!csv.ok()) {
        opened.problem = QStringLiteral("row %1: column %2: %3").arg(csv.errorRow).arg(csv.errorColumn).arg(csv.error);
        return opened;
    }
    const QDir base = QFileInfo(path).absoluteDir();
    const QStringList header = csv.rows.value(0);
    QStringList names;
    for (const QString &name : header)
        names << name.trimmed().toLower();
    const qsizetype pageAt = names.indexOf(QStringLiteral("page"));
    QByteArray absolute;
    for (qsizetype r = 0; r < csv.rows.size(); ++r) {
        QStringList cells = csv.rows[r];
        if (r > 0 && pageAt >= 0 && pageAt < cells.size() && !cells[pageAt].isEmpty())
            cells[pageAt] = base.absoluteFilePath(cells[pageAt]);
        absolute += pages::csvRow(cells);
    }
    // A value the file leaves empty is the site defaults' to give, and Apply
    // names a page left without one; here only the file's own faults count.
    const site::FieldValues filled{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
    const site::TableRead read = site::readValuesTable(absolute, path, filled);
    if (!read.table) {
        opened.problem =
            QStringLiteral("row %1: %2: %3").arg(read.problem.row).arg(read.problem.column, read.problem.text);
        return opened;
    }

    QHash<QString, int> rowOf;
    for (qsizetype i = 0; i < pages.size(); ++i)
        rowOf.insert(canonical(pages[i].file), int(i));
    const QStringList shown{QStringLiteral("page"), QStringLiteral("title"), QStringLiteral("description"),
                            QStringLiteral("robots"), QStringLiteral("findings")};
    for (const site::ValuesRow &row : read.table->rows) {
        const auto found = rowOf.constFind(row.canonical);
        if (found == rowOf.cend()) {
            ++opened.elsewhere;
            continue;
        }
        const QStringList &cells = csv.rows[row.row - 1];
        const auto cell = [&](const QString &name) -> std::optional<QString> {
            const qsizetype at = names.indexOf(name);
            const QString value = at >= 0 ? cells.value(at) : QString();
            return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
        };
        OpenedRow entry;
        entry.row = *found;
        for (int f = 0; f < kEditFieldCount; ++f)
            entry.values[size_t(f)] = cell(fieldName(EditField(f)));
        for (qsizetype c = 0; c < names.size(); ++c) {
            if (!shown.contains(names[c]) && !names[c].isEmpty())
                entry.otherColumns.insert(names[c], cells.value(c));
        }
        opened.rows.append(std::move(entry));
    }
    return opened;
}

} // namespace larkspire::sitewindow
