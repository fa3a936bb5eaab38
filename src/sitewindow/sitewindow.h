#pragma once

// The site window: a site's pages in a table to audit, edit and apply, with
// a search-result preview of the selected page and the site's defaults.

#include "applyplan.h"
#include "applyundo.h"
#include "siteapplier.h"
#include "sitedefaults.h"
#include "sitepage.h"

#include <QMainWindow>

#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableView;
class QUndoStack;

namespace larkspire::sitewindow {

class DefaultsForm;
class ResultPreview;
class SiteFilter;
class SiteModel;
class SiteReader;
struct EditChange;

class SiteWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit SiteWindow(QWidget *parent = nullptr);
    ~SiteWindow() override;

    // Reads the folder's pages into the table (after asking about unapplied edits).
    void openFolder(const QString &folder);
    QString folder() const { return m_folder; }

    SiteModel &model() { return *m_model; }
    SiteFilter &filter() { return *m_filter; }
    QTableView &table() { return *m_table; }
    QUndoStack &undoStack() { return *m_undo; }
    ResultPreview &preview() { return *m_preview; }
    DefaultsForm &defaultsForm() { return *m_defaults; }
    SiteReader &reader() { return *m_reader; }

    // The selected rows of the model, in order.
    QList<int> selectedRows() const;
    // Sets the selected rows' titles from pattern ({title}, {path}, {site}), as one step.
    void applyTitlePattern(const QString &pattern);
    // Replaces text in the selected rows' titles or descriptions, as one step.
    void replaceInSelected(EditField field, const QString &find, const QString &replaceWith);
    void revertSelectedRows();
    // Why Apply cannot run now, or empty.
    QString applyBlocker() const;
    QAction &applyAction() { return *m_apply; }
    QAction &undoApplyAction() { return *m_undoApply; }

    // Apply's steps without their dialogs: what would change (dryRunDone),
    // then writing the pages off the window's thread (applied; the undo is
    // kept and the site read again).
    void dryRun(bool replaceExisting, ApplyScope scope = ApplyScope::Edited);
    void writePages(bool replaceExisting, ApplyScope scope = ApplyScope::Edited);
    void cancelWork();
    // The table as a values file, and back; false (with the status bar saying why) when it cannot be.
    bool saveValues(const QString &path);
    bool openValues(const QString &path);

    // Puts back the pages of the folder's last undo step, and reads the site again.
    UndoOutcome undoLastApply();

signals:
    // The folder's pages are in the table.
    void siteRead();
    void dryRunDone(const larkspire::sitewindow::ApplyRun &run);
    void applied(const larkspire::sitewindow::ApplyRun &run);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createLayout();
    void restoreSettings();
    void saveSettings() const;
    bool mayDropEdits();
    void chooseFolder();
    void showSite(const QString &folder, QList<SitePage> pages);
    void updateCodeFilter();
    void updateCurrent();
    void updateActions();
    void askTitlePattern();
    void askFindReplace();
    void openInBrowser();
    void startApply();
    bool askSaveValues();
    void askOpenValues();
    void confirmUndoApply();
    void applyFinished(ApplyRun run);
    void showProgress(int done, int total);
    void hideProgress();
    void tellLater(const QString &text, const QStringList &details);

    QString m_folder;
    std::optional<UndoStep> m_undoStep; // the step Undo Apply undoes next, the last kept
    SiteModel *m_model;
    SiteFilter *m_filter;
    SiteReader *m_reader;
    SiteApplier *m_applier;
    bool m_writing = false; // pages are being written (not a dry run)
    QUndoStack *m_undo;
    QTableView *m_table;
    QLineEdit *m_textFilter;
    QComboBox *m_codeFilter;
    ResultPreview *m_preview;
    DefaultsForm *m_defaults;
    QSplitter *m_splitter;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QLabel *m_summary;
    QLabel *m_fontNote = nullptr; // says the width font cannot be read

    QAction *m_openFolder;
    QAction *m_auditAgain;
    QAction *m_undoAction;
    QAction *m_redoAction;
    QAction *m_titlePattern;
    QAction *m_findReplace;
    QAction *m_revertRows;
    QAction *m_openInBrowser;
    QAction *m_apply;
    QAction *m_undoApply;
};

} // namespace larkspire::sitewindow
