#pragma once

// The site's pages as a table, one row a page: the values read, the values
// edited, and the findings that follow. Every edit made through setData()
// goes onto the undo stack when there is one.

#include "sitepage.h"

#include <QAbstractTableModel>
#include <QMap>

#include <optional>

class QUndoStack;

namespace larkspire::sitewindow {

class SiteModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        PageColumn,
        TitleColumn,
        DescriptionColumn,
        RobotsColumn,
        IndexableColumn,
        LinksInColumn,
        FindingsColumn
    };
    static constexpr int kColumnCount = FindingsColumn + 1;

    enum Role {
        SortRole = Qt::UserRole + 1, // what the column sorts by
        MeasureRole,                 // a Measure, for the title and the description
        CodesRole,                   // the row's finding codes (QStringList)
        EditedRole,                  // the cell, or for the page column the row, holds an edit
        ProblemRole,                 // why the cell's edit cannot be applied, or empty
    };

    explicit SiteModel(QObject *parent = nullptr);

    // Edits made through setData() are pushed onto stack, to be undone.
    void setUndoStack(QUndoStack *stack) { m_undo = stack; }

    // A new site: its pages as the audit read them, edits (if any) kept.
    // workedOut: their findings are worked out already (workOutFindings, off
    // the window's thread).
    void setPages(QList<SitePage> pages, bool workedOut = false);
    // Pages read so far, added below the others (their findings worked out
    // among themselves).
    void appendPages(QList<SitePage> pages);
    // Once the read ends: the pages of a stopped read not read again, added
    // below the others; what the link check found (every page read); then
    // what every page shares with the others, worked out once for all.
    void endRead(QList<SitePage> notReadAgain, const QList<LinksFound> &links);
    const QList<SitePage> &pages() const { return m_pages; }
    const SitePage &page(int row) const { return m_pages[row]; }

    // Changes cells as one step of the edit history (or at once without a
    // stack); changes that leave a cell as it is are dropped.
    void pushEdits(const QString &text, QList<EditChange> changes);
    // Changes cells without the undo stack (its commands call this).
    void applyEdits(const QList<EditChange> &changes);
    // The edit setData() would make of text: nothing when it is the page's own value.
    std::optional<QString> editFor(int row, EditField field, const QString &text) const;
    // Keeps what an opened values file gave the page beyond the table's
    // cells, and the bytes its row was written from.
    void setFileValues(int row, const site::FieldValues &values, const QByteArray &readAs);

    static std::optional<EditField> fieldOf(int column);
    static int columnOf(EditField field);

    // Each finding code with the number of pages that have it.
    QMap<QString, int> codeCounts() const;
    int editedRows() const;
    // Cells whose edit cannot be applied.
    int problemCells() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // Edits were made, undone or put back: counts and the preview may change.
    void editsChanged();

private:
    // Adds pages below the others; returns the rows that hold edits.
    QList<int> insertPages(QList<SitePage> pages);
    // Takes each page's count of links in, and its findings with the link
    // check's (their rows added to withFindings); returns the rows counted.
    QList<int> takeLinks(const QList<LinksFound> &links, QList<int> &withFindings);
    // rows (ascending, as the findings' work-out gives them) changed; marks:
    // their edited marks in the row headers too.
    void rowsChanged(const QList<int> &rows, bool marks);

    QList<SitePage> m_pages;
    QUndoStack *m_undo = nullptr;
};

// Gives pages read again the edits still wanted of the same pages in before
// (by path), with what a values file gave them; true when any edit is kept.
bool keepEdits(const QList<SitePage> &before, QList<SitePage> &pages);

} // namespace larkspire::sitewindow
