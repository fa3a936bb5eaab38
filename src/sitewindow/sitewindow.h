#pragma once

// The site window: a site's pages in a table to audit, edit and apply, with
// a search-result preview of the selected page and the site's defaults.

#include "sitedefaults.h"
#include "sitepage.h"

#include <QMainWindow>

class QAction;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QUndoStack;

namespace larkspire {
class Platform;
}

namespace larkspire::sitewindow {

class ApplyController;
class DefaultsForm;
class FindingsFilter;
class PageFindingsList;
class SiteActions;
class SiteStatus;
class ResultPreview;
class SiteFilter;
class SiteModel;
class SiteReader;
class TableEdits;
struct EditChange;

class SiteWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Boxes and file dialogs open through platform.
    explicit SiteWindow(Platform &platform, QWidget *parent = nullptr);
    ~SiteWindow() override;

    // Reads the folder's pages into the table (after asking about unapplied edits).
    void openFolder(const QString &folder);
    // Asks for a folder, and reads it.
    void chooseFolder();
    QString folder() const { return m_folder; }

    SiteModel &model() { return *m_model; }
    SiteFilter &filter() { return *m_filter; }
    QTableView &table() { return *m_table; }
    QUndoStack &undoStack() { return *m_undo; }
    ResultPreview &preview() { return *m_preview; }
    PageFindingsList &pageFindings() { return *m_pageFindings; }
    DefaultsForm &defaultsForm() { return *m_defaults; }

    // The selected rows of the model, in order.
    QList<int> selectedRows() const;
    // Edits to many rows at once, and values files.
    TableEdits &tableEdits() { return *m_edits; }
    // Why Apply cannot run now, or empty.
    QString applyBlocker() const;
    QAction &applyAction();
    QAction &undoApplyAction();

    // Apply and Undo Apply; the site is read again after each.
    ApplyController &applyController() { return *m_applyController; }
    void cancelWork();

signals:
    // The folder's pages are in the table.
    void siteRead();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createLayout();
    void saveSettings() const;
    // Closes the window once a write asked to end at closing, and the read after it, are done.
    void closeWhenSettled();
    void addPages(QList<SitePage> pages);
    void selectFirstRow();
    void readEnded(bool complete, QList<SitePage> notReadAgain, QList<LinksFound> links);
    void updateSummary();
    void updateCurrent();
    void selectLinkedPage(const QString &href);
    void updateActions();
    void openInBrowser();

    Platform &m_platform;
    QString m_folder;
    struct
    {
        int done = 0;
        int total = 0;
    } m_read;               // pages read of those found, this read
    bool m_partial = false; // the last read was stopped
    SiteModel *m_model;
    SiteFilter *m_filter;
    SiteReader *m_reader;
    ApplyController *m_applyController;
    TableEdits *m_edits;
    QUndoStack *m_undo;
    QTableView *m_table;
    QLineEdit *m_textFilter;
    FindingsFilter *m_codeFilter;
    ResultPreview *m_preview;
    PageFindingsList *m_pageFindings;
    DefaultsForm *m_defaults;
    QSplitter *m_splitter;
    QPushButton *m_openPrompt;
    SiteStatus *m_status;
    SiteActions *m_actions;
    bool m_closeAfterWrite = false; // asked to close while the pages were written
    bool m_askingToStop = false;    // that question is open
};

} // namespace larkspire::sitewindow
