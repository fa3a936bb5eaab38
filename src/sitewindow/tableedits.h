#pragma once

// Edits to many rows of the site table at once, each one undoable step:
// a title or description pattern (a row it would leave empty is left as it
// is), find and replace, revert, and a values file opened; and
// the table saved as a values file.

#include "sitepage.h"

#include <QObject>

class QWidget;

namespace larkspire {
class Platform;
}

namespace larkspire::sitewindow {

class DefaultsForm;
class SiteModel;

class TableEdits : public QObject
{
    Q_OBJECT

public:
    // The file dialogs and boxes open through platform, the others over dialogParent.
    TableEdits(SiteModel &model, const DefaultsForm &defaults, Platform &platform, QWidget *dialogParent);

    // Sets the rows' titles from pattern ({title}, {path}, {site}).
    void applyTitlePattern(const QList<int> &rows, const QString &pattern);
    // Replaces text in the rows' titles or descriptions.
    void replaceIn(const QList<int> &rows, EditField field, const QString &find, const QString &replaceWith);
    // Sets the rows' descriptions from pattern ({title}, {site}, {first paragraph}).
    void applyDescriptionPattern(const QList<int> &rows, const QString &pattern);
    // The readable rows whose description is empty (or white space).
    QList<int> rowsWithoutDescription() const;
    void revertRows(const QList<int> &rows);
    void askTitlePattern(const QList<int> &rows);
    // For the selected rows, or every row with an empty description.
    void askDescriptionPattern(const QList<int> &selected);
    void askFindReplace(const QList<int> &rows);

    // The table as a values file, and back; false (with statusMessage saying why) when it cannot be.
    bool saveValues(const QString &path);
    bool openValues(const QString &path);
    // Asks where, beside the site folder; false when cancelled or not saved.
    bool askSaveValues(const QString &folder);
    void askOpenValues(const QString &folder);
    // With edits not applied, asks whether to save them as a values file
    // first, drop them, or stay; true when they may go.
    bool mayDropEdits(const QString &folder);

signals:
    // timeout in ms, 0 to stay.
    void statusMessage(const QString &text, int timeout = 0);

private:
    SiteModel &m_model;
    const DefaultsForm &m_defaults;
    Platform &m_platform;
    QWidget *m_dialogParent;
    QString m_lastProblem; // why the last values file could not be opened
};

} // namespace larkspire::sitewindow
