#pragma once

// The table as a values file: saved in the audit's CSV form, so that
// --insert --values reaches the same pages when run from the folder that
// holds the site folder, and opened with the values table's own checks.

#include "sitepage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace larkspire::sitewindow {

// The CSV bytes: the audit's columns, then any other column an opened file
// brought; each page named by its absolute path.
QByteArray valuesFileBytes(const QList<SitePage> &pages);

struct OpenedRow
{
    int row = 0;                                                // of the table
    std::array<std::optional<QString>, kEditFieldCount> values; // nothing: the cell was empty
    QMap<QString, QString> otherColumns;
};

struct OpenedValues
{
    QList<OpenedRow> rows;
    int elsewhere = 0; // rows naming pages outside the site folder
    QString problem;   // why the file was refused: "row N: column: what"
};

// Reads the file: page cells are taken from the file's own folder, as the
// command line takes them from the folder it runs in.
OpenedValues readValuesFile(const QString &path, const QList<SitePage> &pages);

} // namespace larkspire::sitewindow
