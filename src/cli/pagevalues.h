#pragma once

// --values FILE: each page's own values, from a table in CSV as spreadsheets
// write it (and as --audit --format csv writes it). The values given on the
// command line are the defaults for cells left empty and pages not listed.

#include "fieldvalues.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace larkspire {

struct PageRow
{
    int row = 0;        // as the spreadsheet numbers it: the header is row 1
    QString page;       // as the file gives it
    QString canonical;  // the file it reaches
    FieldValues values; // with the defaults where its cells are empty
};

struct ValuesTable
{
    QString source; // the file as named, for messages
    QList<PageRow> rows;
    QHash<QString, qsizetype> byCanonical; // index into rows
    QStringList unusedColumns;             // the audit's columns, read but never written into pages
};

struct TableRead
{
    std::optional<ValuesTable> table;
    QString message; // when there is no table: the line for standard error
};

// Reads and checks the whole file ("-": standardInput): its columns, and
// every row's values (invalid UTF-8, a value too long, a page that is not
// there or listed twice, a value neither in the row nor in defaults).
TableRead readValuesTable(const QString &path, QIODevice &standardInput, const FieldValues &defaults);

// The message for a value the page would be left without (a page not listed
// in the table, and no default for it), or nothing.
QString missingDefault(const QString &page, const FieldValues &defaults, const QString &source);

} // namespace larkspire
