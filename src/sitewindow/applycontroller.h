#pragma once

// Apply and Undo Apply for the site window, without the window: what
// Apply covers and whether it can run, the preview (a dry run), the write
// off the window's thread, cancel, and the undo steps kept for the folder.

#include "applyundo.h"
#include "siteapplier.h"

#include <QObject>

#include <optional>

class QWidget;

namespace larkspire {
class Platform;
}

namespace larkspire::sitewindow {

class DefaultsForm;
class SiteModel;

class ApplyController : public QObject
{
    Q_OBJECT

public:
    // The table's pages and the defaults form are read at each run; boxes
    // open through platform, the preview over dialogParent.
    ApplyController(SiteModel &model, const DefaultsForm &defaults, Platform &platform, QWidget *dialogParent);

    // The site folder whose pages are in the table; its undo steps are read again.
    void setFolder(const QString &folder);
    QString folder() const { return m_folder; }

    // Why Apply cannot run now (pages being written, values that cannot be
    // applied), or empty.
    QString blocker() const;
    bool isRunning() const;
    bool isWriting() const { return m_writing; }

    // The preview, then the write when it is accepted.
    void start();
    // Apply's steps without their dialogs: what would change (dryRunDone),
    // then writing the pages off the window's thread (applied; the undo is
    // kept).
    void dryRun(bool replaceExisting, ApplyScope scope = ApplyScope::Edited);
    void writePages(bool replaceExisting, ApplyScope scope = ApplyScope::Edited);
    void cancel();
    // While the window closes, a write's result goes to the status bar
    // alone, never into a box over the question that follows it.
    void setClosing(bool closing) { m_closing = closing; }

    // The step Undo Apply undoes next, the last kept, and its menu text.
    const std::optional<UndoStep> &nextUndoStep() const { return m_undoStep; }
    QString undoText() const;
    // Asks, then puts back the pages of the folder's last undo step.
    void confirmUndo();
    // Puts back the pages of the folder's last undo step (undone follows);
    // the edits its rows had come back into the table as edits.
    UndoOutcome undoLast();

signals:
    void dryRunDone(const larkspire::sitewindow::ApplyRun &run);
    void writingProgress(int done, int total);
    // A write ended, whatever it did.
    void writeEnded();
    // Pages were written: the table is out of date.
    void applied(const larkspire::sitewindow::ApplyRun &run);
    // Undo Apply ran: the table is out of date.
    void undone();
    void statusMessage(const QString &text);

private:
    void finished(ApplyRun run);

    SiteModel &m_model;
    const DefaultsForm &m_defaults;
    Platform &m_platform;
    QWidget *m_dialogParent;
    SiteApplier *m_applier;
    QString m_folder;
    std::optional<UndoStep> m_undoStep;
    bool m_writing = false; // pages are being written (not a dry run)
    bool m_closing = false;
};

} // namespace larkspire::sitewindow
