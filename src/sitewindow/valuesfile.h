#pragma once

// The table as a values file: saved in the audit's CSV form, so that
// --insert --values reaches the same pages when run from the folder that
// holds the site folder, and opened through the values table's own reader.

#include "sitepage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace larkspire::sitewindow {

// The CSV bytes: the audit's columns, each page named by its absolute path,
// its read-as the bytes its values stand on.
QByteArray valuesFileBytes(const QList<SitePage> &pages);

struct OpenedRow
{
    int row = 0;              // of the window's table
    site::FieldValues values; // as the file gives them: empty where it leaves a value to the defaults
    QByteArray readAs;        // empty: the file's row does not say
};

struct OpenedValues
{
    QList<OpenedRow> rows;
    int elsewhere = 0;                         // rows naming pages outside the site folder
    std::optional<site::TableProblem> problem; // why the file was refused
};

// Reads the file: page cells are taken from the file's own folder, as the
// command line takes them from the folder it runs in. A value it leaves
// empty is the defaults' to give, which Apply checks.
OpenedValues openValuesFile(const QString &path, const QList<SitePage> &pages);

// A values table's refusal in the window's words: where (row, column) and
// what, the site defaults named by their boxes.
QString tableProblemText(const site::TableProblem &problem);

} // namespace larkspire::sitewindow
