// --values FILE: the values table read from the file or standard input and
// checked by the site layer as it is read, and its refusals worded.

#include "filekind.h"
#include "modes.h"
#include "options.h"
#include "siteaudit.h"

#include <QCommandLineParser>
#include <QFile>

namespace larkspire::cli {

namespace {

// Every column --values reads, and the audit's others it passes over.
QString knownColumns()
{
    // The list starts with the page column, then each field column and each page column in their
    // table order, and ends with the read-as column: these are the names --values itself reads.
    QStringList names{QLatin1String(site::kPageColumnName)};
    for (const site::FieldColumn &column : site::fieldColumns())
        names << column.name;
    for (const site::PageColumn &column : site::pageColumns())
        names << column.name;
    names << QLatin1String(site::kReadAsColumnName);
    // Any audit CSV column not already named is collected after the program's own. The match is by
    // exact, case-sensitive name, so a table first written by the audit is still described with
    // all its columns.
    QStringList others;
    for (const QString &column : site::auditCsvColumns()) {
        if (!names.contains(column))
            others << column;
    }
    // With own names A and B and one other audit column C, the text reads "A, B, or the audit's
    // C".
    return QStringLiteral("%1, or the audit's %2").arg(names.join(u", "), others.join(u", "));
}

// Words each refusal of the table read as the last part of the error line. readValuesOption
// supplies the source, row and column, so only what went wrong is said here.
QString problemText(const site::TableProblem &problem)
{
    using site::TableFault;
    switch (problem.fault) {
    case TableFault::Unreadable:
        return problem.systemReason;
    case TableFault::Csv:
        return pages::csvErrorText(problem.csv);
    case TableFault::NoHeader:
        return QStringLiteral("no header row; the first row names the columns");
    case TableFault::SecondColumn:
        return QStringLiteral("a second column of this name");
    case TableFault::UnknownColumn:
        // The list of accepted names is built anew on each call, so the user sees what the column
        // could be renamed to.
        return QStringLiteral("not a column this program reads (%1)").arg(knownColumns());
    case TableFault::NoPageColumn:
        return QStringLiteral("no page column; it names the page of each row");
    case TableFault::CellBeyondHeader:
        return QStringLiteral("a cell beyond the last named column");
    case TableFault::PageEmpty:
        return QStringLiteral("empty; it names the page of the row");
    case TableFault::NoSuchPage:
        return QStringLiteral("no such page: %1").arg(shownName(problem.page));
    case TableFault::PageIsFolder:
        return QStringLiteral("a folder, not a page: %1").arg(shownName(problem.page));
    case TableFault::SamePage:
        // SamePage names the earlier row that holds the same page, e.g. "the same page as row 3:
        // about.html".
        return QStringLiteral("the same page as row %1: %2").arg(problem.otherRow).arg(shownName(problem.page));
    case TableFault::ValueMissing:
        return QStringLiteral("empty, and no --%1 given for it").arg(problem.columnName);
    case TableFault::ValueTooLong:
        return QStringLiteral("%1 characters long; at most %2").arg(problem.length).arg(problem.limit);
    case TableFault::ReadAsNotDigest:
        return QStringLiteral("not a SHA-256 digest (64 hexadecimal digits)");
    case TableFault::LastmodNotDate:
        return QStringLiteral("not a date (YYYY-MM-DD) nor a date and time with its zone (YYYY-MM-DDThh:mm:ssZ)");
    }
    return {};
}

} // namespace

// Returns the checked table, or nothing after one line on err. The defaults are handed to the
// reader as they are, and an empty cell with no default for its column is refused as ValueMissing.
std::optional<site::ValuesTable> readValuesOption(const QCommandLineParser &parser,
                                                  const std::optional<FieldValues> &defaults, QIODevice &in,
                                                  QIODevice &err)
{
    const QString path = parser.value(kValues);
    // A path of "-" reads from in instead of a file, and every message then names "standard input"
    // instead of the path.
    const bool standardInput = path == QLatin1String("-");
    const QString source = standardInput ? QStringLiteral("standard input") : path;
    // Any failure to read the source at all ends in this one message shape and an empty result: a
    // refused kind of file, a failed open, or the reader's Unreadable fault.
    const auto unreadable = [&](const QString &reason) {
        say(err, QStringLiteral("larkspire: could not read the values from \"%1\": %2\n").arg(source, reason));
        return std::nullopt;
    };
    // Anything but a regular file is refused before it is opened.
    if (!standardInput && isNotRegularFile(fileKind(path)))
        return unreadable(QStringLiteral("not a regular file"));
    // The file object is made even for standard input, but it is only opened for a path; for "-"
    // the reader is given in.
    QFile file(path);
    if (!standardInput && !file.open(QIODevice::ReadOnly))
        return unreadable(file.errorString());
    // The reader checks the table as it reads it and reports one problem, with its row and column,
    // in read.problem.
    site::TableRead read = site::readValuesTable(standardInput ? in : file, source, {defaults});
    if (!read.table) {
        const site::TableProblem &problem = read.problem;
        if (problem.fault == site::TableFault::Unreadable)
            return unreadable(problem.systemReason);
        // A problem in a column without a name, such as a cell beyond the header, is shown by its
        // number, e.g. "column 5".
        const QString column =
            problem.columnName.isEmpty() ? QStringLiteral("column %1").arg(problem.column) : problem.columnName;
        // Other problems give one line as source:row: column: text, e.g. "larkspire: values.csv:4:
        // title: empty, and no --title given for it".
        say(err, QStringLiteral("larkspire: %1:%2: %3: %4\n")
                     .arg(source)
                     .arg(problem.row)
                     .arg(column, problemText(problem)));
        return std::nullopt;
    }
    // Columns that the table holds but that are not written into pages bring only a note, and the
    // table is still returned.
    if (!read.table->unusedColumns.isEmpty())
        say(err, QStringLiteral("larkspire: note: the columns %1 of %2 are not written into pages\n")
                     .arg(read.table->unusedColumns.join(QStringLiteral(", ")), source));
    // Moving out of read.table hands over the table without copying it.
    return std::move(read.table);
}

} // namespace larkspire::cli
