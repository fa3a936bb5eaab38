/*
 * Converts between the window's table and a values file in the audit's CSV form. valuesFileBytes
 * writes the audit header and one audit row for each page that was read without error.
 * openValuesFile refuses a path that is not a regular file or cannot be opened, and passes the
 * rest to the values table reader. It then matches each row the reader gives to a row of the table
 * by canonical path. tableProblemText, through faultText, turns the reader's refusal into one line
 * that names the row, the column and the fault.
 */
#include "valuesfile.h"

#include "csvtable.h"
#include "filekind.h"
#include "pagerules.h"
#include "siteaudit.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace larkspire::sitewindow {

namespace {

QString faultText(const site::TableProblem &problem)
{
    using site::TableFault;
    switch (problem.fault) {
    case TableFault::Unreadable:
        return problem.systemReason;
    case TableFault::Csv:
        return pages::csvErrorText(problem.csv);
    case TableFault::NoHeader:
        return QStringLiteral("empty; its first row names the columns");
    case TableFault::SecondColumn:
        return QStringLiteral("a second column of this name");
    case TableFault::UnknownColumn:
        return QStringLiteral("not a column of a values file");
    case TableFault::NoPageColumn:
        return QStringLiteral("no page column; it names the page of each row");
    case TableFault::CellBeyondHeader:
        return QStringLiteral("a cell beyond the last named column");
    case TableFault::PageEmpty:
        return QStringLiteral("empty; it names the page of the row");
    case TableFault::NoSuchPage:
        return QStringLiteral("no such page: %1").arg(problem.page);
    case TableFault::PageIsFolder:
        return QStringLiteral("a folder, not a page: %1").arg(problem.page);
    case TableFault::SamePage:
        return QStringLiteral("the same page as row %1: %2").arg(problem.otherRow).arg(problem.page);
    // Any other column's name gets a capital first letter to match its box: "keywords" gives
    // "empty, and so is the Keywords box of the site defaults".
    case TableFault::ValueMissing:
        // Only the company and the keywords have a box among the site defaults.
        if (problem.columnName == QLatin1String("description"))
            return QStringLiteral("empty");
        return QStringLiteral("empty, and so is the %1 box of the site defaults")
            .arg(problem.columnName.left(1).toUpper() + problem.columnName.mid(1));
    case TableFault::ValueTooLong:
        return QStringLiteral("%1 characters long; at most %2").arg(problem.length).arg(problem.limit);
    case TableFault::ReadAsNotDigest:
        return QStringLiteral("not a SHA-256 digest (64 hexadecimal digits)");
    case TableFault::LastmodNotDate:
        return QStringLiteral("not a date (YYYY-MM-DD) nor a date and time with its zone (YYYY-MM-DDThh:mm:ssZ)");
    }
    // Reached only for a fault the switch does not list, which gives empty text.
    return {};
}

} // namespace

QString tableProblemText(const site::TableProblem &problem)
{
    // An unreadable file has no row or column, so the line is only the system's reason.
    if (problem.fault == site::TableFault::Unreadable)
        return faultText(problem);
    // A column with no header name is named by its number, as in "row 3: column 7: a cell beyond
    // the last named column".
    const QString column =
        problem.columnName.isEmpty() ? QStringLiteral("column %1").arg(problem.column) : problem.columnName;
    return QStringLiteral("row %1: %2: %3").arg(problem.row).arg(column, faultText(problem));
}

QByteArray valuesFileBytes(const QList<SitePage> &pages)
{
    QByteArray bytes = site::auditCsvHeader();
    for (const SitePage &page : pages) {
        // A page that failed to read has no values worth saving, so it gets no row.
        if (!page.readError.isEmpty())
            continue;
        // The row as the audit writes it, with the table's values.
        site::AuditRow row;
        row.page = page.file; // absolute: Open Values and --values read it back from anywhere
        pages::PageAudit &audit = row.audit;
        // An empty value is passed as no value at all rather than as an empty string.
        const auto cell = [](const QString &value) {
            return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
        };
        // The company fills the audit's author column.
        audit.author = cell(page.fileValues.company);
        audit.description = cell(page.text(EditField::Description));
        audit.keywords = cell(page.fileValues.keywords);
        audit.title = cell(page.text(EditField::Title));
        audit.robots = cell(page.text(EditField::Robots));
        audit.canonical = cell(page.fileValues.canonical);
        audit.ogImage = cell(page.fileValues.image);
        if (!page.indexable)
            audit.notIndexable = pages::NotIndexable::Noindex;
        audit.findings = page.findings;
        // Read-as is the hash the values stand on: valuesHash when the page has one, otherwise the
        // page's own hash.
        row.hash = page.valuesHash.isEmpty() ? page.hash : page.valuesHash;
        bytes += site::auditCsvRow(row);
    }
    return bytes;
}

OpenedValues openValuesFile(const QString &path, const QList<SitePage> &pages)
{
    OpenedValues opened;
    QFile file(path);
    site::TableProblem unreadable;
    // The kind is checked before opening, so a folder or a device is refused with a fixed reason
    // rather than with an open error.
    if (isNotRegularFile(fileKind(path)))
        unreadable.systemReason = QStringLiteral("not a regular file");
    else if (!file.open(QIODevice::ReadOnly))
        unreadable.systemReason = file.errorString();
    // A non-empty reason is the only sign of failure at this point; the problem's other fields
    // keep their defaults.
    if (!unreadable.systemReason.isEmpty()) {
        opened.problem = unreadable;
        return opened;
    }
    // Page cells are relative to the file's folder.
    const site::TableRead read = site::readValuesTable(file, path, {std::nullopt, QFileInfo(path).absolutePath()});
    if (!read.table) {
        opened.problem = read.problem;
        return opened;
    }
    // Keys are canonical paths, so a row that names the same file by another path still finds it.
    // canonicalFilePath is empty for a file that no longer exists, and insert lets the last such
    // page hold that key.
    QHash<QString, int> rowOf;
    for (qsizetype i = 0; i < pages.size(); ++i)
        rowOf.insert(QFileInfo(pages[i].file).canonicalFilePath(), int(i));
    for (const site::ValuesRow &row : read.table->rows) {
        // A row whose real path matches no page is counted, not kept.
        const auto found = rowOf.constFind(row.realPath);
        if (found == rowOf.cend()) {
            ++opened.elsewhere;
            continue;
        }
        opened.rows.append({*found, row.values, row.readAs});
    }
    return opened;
}

} // namespace larkspire::sitewindow
