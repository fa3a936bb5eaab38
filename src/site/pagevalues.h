#pragma once

// The values a page's tags are made of, and the table that gives each page
// its own (read from CSV as spreadsheets write it and as the audit writes
// it, or handed over from memory). Values a row leaves empty, and pages the
// table does not list, take the defaults.

#include "inputcheck.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace larkspire::site {

// One page's values, in the program's own form: line breaks are CR LF, as
// the window holds them. An empty value is left to the defaults. Every
// column below follows this record.
struct FieldValues
{
    QString company;
    QString description;
    QString keywords;
    // The page's own, beyond the block's three; empty: the page core's rules.
    QString title = {};     // the title element's text
    QString robots = {};    // the block's Robots value
    QString canonical = {}; // the canonical address (a relative one against the page's own)
    QString image = {};     // the page's picture: an absolute URL (a file's address once resolved)
};

// The values as columns of a table and options of the command line: the
// name ("company"), its label in messages ("company name"), the field whose
// rules it follows.
struct FieldColumn
{
    QString name;
    QString label;
    Field field;
    QString FieldValues::*member = nullptr;
};
QList<FieldColumn> fieldColumns();

// The page's own columns (title, robots, canonical, image): none is
// required, and none has a default but --robots.
struct PageColumn
{
    QString name;
    QString FieldValues::*member = nullptr;
};
QList<PageColumn> pageColumns();

// The first column whose value is missing (the window's rule), or nothing.
std::optional<FieldColumn> firstMissing(const FieldValues &values);

// The values over the defaults: each value the row gives, the default for
// each it leaves empty.
FieldValues merged(const FieldValues &row, const FieldValues &defaults);

struct ValuesRow
{
    int row = 0;        // as a spreadsheet numbers it: the header is row 1
    QString page;       // as the file gives it
    QString canonical;  // the file it reaches (filled in by checkValuesTable)
    FieldValues values; // as given: empty where the row leaves it to the defaults
};

struct ValuesTable
{
    QString source; // the file as named, for messages
    QList<ValuesRow> rows;
    QHash<QString, qsizetype> byCanonical; // index into rows
    QStringList unusedColumns;             // the audit's own columns, read but never written into pages

    // The values for the page at this real path: its row's over the
    // defaults, or the defaults when no row names it (listed: whether one does).
    FieldValues valuesFor(const QString &canonicalPath, const FieldValues &defaults, bool *listed = nullptr) const;
};

// Why a table is refused: where (row 1 is the header; column by its name or
// "column N") and what is wrong. The front end frames it with the source.
struct TableProblem
{
    int row = 0;
    QString column;
    QString text;
};

struct TableRead
{
    std::optional<ValuesTable> table;
    TableProblem problem; // when there is no table
};

// Reads CSV bytes into a table and checks it whole (see checkValuesTable).
TableRead readValuesTable(const QByteArray &csv, const QString &source, const FieldValues &defaults);

// Checks a table, read or built in memory: each page there and listed once
// (canonical filled in, byCanonical built), each value valid over the
// defaults (present, within its limit).
TableRead checkValuesTable(ValuesTable table, const FieldValues &defaults);

} // namespace larkspire::site
