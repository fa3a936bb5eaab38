#pragma once

// The values a page's tags are made of, and the table that gives each page
// its own (read from CSV as spreadsheets write it and as the audit writes
// it, or handed over from memory). Values a row leaves empty, and pages the
// table does not list, take the defaults.

#include "csvtable.h"
#include "inputcheck.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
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
    QString lastmod = {};   // when the page last changed, for the sitemap (lastmod.h); never written into it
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
// required, and none has a default but the Robots value (InsertOptions::robots).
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

// The column that names each row's page, and the one that says which bytes
// of the page the row was written from (the SHA-256 of them, in hex).
inline constexpr char kPageColumnName[] = "page";
inline constexpr char kReadAsColumnName[] = "read-as";

struct ValuesRow
{
    int row = 0;        // as a spreadsheet numbers it: the header is row 1
    QString page;       // as the file gives it
    QString realPath;   // the file it reaches, links followed (filled in by checkValuesTable)
    FieldValues values; // as given: empty where the row leaves it to the defaults
    // pageHash of the page as it was when the row was written; empty: not checked.
    QByteArray readAs;
};

struct ValuesTable
{
    QString source;     // the file as named, for messages
    QString pageFolder; // page cells are taken from here; empty: the working folder
    QList<ValuesRow> rows;
    QHash<QString, qsizetype> byRealPath; // index into rows
    QStringList unusedColumns;            // the audit's own columns, read but never written into pages

    // The row for the page at this real path, or nothing.
    const ValuesRow *rowFor(const QString &realPath) const;
    // The values for the page at this real path: its row's over the
    // defaults, or the defaults when no row names it (listed: whether one does).
    FieldValues valuesFor(const QString &realPath, const FieldValues &defaults, bool *listed = nullptr) const;
};

// Why a table is refused: a code, and where and what it concerns. The front
// end words it, framed with the source.
enum class TableFault {
    Unreadable,       // the file could not be read: systemReason
    Csv,              // not CSV as spreadsheets write it: csv
    NoHeader,         // the file holds no row at all
    SecondColumn,     // the header names column twice
    UnknownColumn,    // a header name the program does not read
    NoPageColumn,     // no page column
    CellBeyondHeader, // a cell past the last named column
    PageEmpty,        // the page cell is empty
    NoSuchPage,       // page: the page cell names nothing
    PageIsFolder,     // page: it names a folder
    SamePage,         // page: it reaches the page of otherRow too
    ValueMissing,     // column's value is empty, and so is its default
    ValueTooLong,     // column's value is length characters long, over limit
    ReadAsNotDigest,  // the read-as cell is not a SHA-256 in hex
    LastmodNotDate,   // the lastmod cell is not a W3C date, nor a date and time with its zone
};

struct TableProblem
{
    TableFault fault = TableFault::Unreadable;
    int row = 0;        // 1: the header
    int column = 0;     // the cell's place in its row, from 1; 0: none
    QString columnName; // the column as the header names it; empty: none
    pages::CsvError csv = pages::CsvError::None;
    QString page;     // the page cell, as given
    int otherRow = 0; // SamePage
    qsizetype length = 0;
    int limit = 0;
    QString systemReason;
};

// How a table is checked as it is read.
struct TableChecks
{
    // Each value missing from a row must be here; nothing: completeness is
    // checked later (checkValuesTable), against defaults not known yet.
    std::optional<FieldValues> defaults;
    // Page cells are taken from this folder; empty: the working folder.
    QString pageFolder = {};
};

struct TableRead
{
    std::optional<ValuesTable> table;
    TableProblem problem; // when there is no table
};

// Reads CSV from an open device, a piece at a time, and checks each row as
// it comes (see checkValuesTable); the first fault stops the reading, so a
// file is never held whole.
TableRead readValuesTable(QIODevice &csv, const QString &source, const TableChecks &checks);

// Checks a table, read or built in memory: each page there and listed once
// (realPath filled in, byRealPath built), each value valid over the defaults
// (present, within its limit).
TableRead checkValuesTable(ValuesTable table, const FieldValues &defaults);

} // namespace larkspire::site
