/*
 * Drives Apply and Undo Apply for the site window. start opens the preview dialog and starts a
 * fresh dry run on the one SiteApplier each time the scope or the replace choice changes. Once the
 * dialog is accepted, it cancels that dry run and writes the pages. The applier's finished signal
 * comes back to finished, which passes dry runs on as dryRunDone and turns writes into a status
 * message and, unless the window is closing, a box. m_writing marks a write in progress, so only a
 * write's progress is forwarded. Undo reads the folder's undo steps afresh, undoes the first one
 * and pushes the edits it restores back into the model.
 */
#include "applycontroller.h"

#include "applydialog.h"
#include "applyplan.h"
#include "pagerules.h"
#include "platform.h"
#include "sitedefaults.h"
#include "sitemodel.h"
#include "windowtext.h"

#include <QDate>
#include <QHash>

namespace larkspire::sitewindow {

namespace {

// The defaults' robots line, for every page without its own cell; none:
// each page's own wish, else "All".
std::optional<QString> runRobots(const SiteDefaults &defaults)
{
    return defaults.robots.isEmpty() ? std::nullopt : std::optional<QString>(defaults.robots);
}

// When a step was applied: the time, and the day too when not today.
QString stepTime(const UndoStep &step)
{
    const QDateTime started = step.started.toLocalTime();
    // The time is converted to local time before it is compared with today's local date. For
    // example, a step started yesterday at 14:05 reads with its day and month before 14:05, while
    // one started today reads just 14:05.
    return started.date() == QDate::currentDate() ? started.toString(QStringLiteral("HH:mm"))
                                                  : started.toString(QStringLiteral("d MMM HH:mm"));
}

// The options the defaults give every page of a run, as the command line's
// --robots, --social and --image do.
site::InsertOptions runOptions(const SiteDefaults &defaults, bool replaceExisting, const QString &folder)
{
    site::InsertOptions options;
    // The year is taken from the clock at each run, not once for the controller.
    options.year = QDate::currentDate().year();
    options.replaceExisting = replaceExisting;
    options.robots = runRobots(defaults);
    const std::optional<site::SiteAddressing> addressing = siteAddressingOf(defaults, folder);
    // Social lines need site addressing. When no base URL can be derived from the defaults and the
    // folder, social stays off even if the defaults ask for it.
    options.social = addressing && defaults.social;
    if (addressing)
        options.baseUrl = addressing->base;
    // The picture's address is worked out only when social lines are on and an image is set. The
    // reason text is not used here.
    if (options.social && !defaults.image.trimmed().isEmpty()) {
        QString why; // Apply is blocked while the defaults' picture is refused
        options.defaultImage = defaultImageAddress(defaults, folder, &why);
    }
    return options;
}

} // namespace

ApplyController::ApplyController(SiteModel &model, const DefaultsForm &defaults, Platform &platform,
                                 QWidget *dialogParent)
    : QObject(dialogParent)
    , m_model(model)
    , m_defaults(defaults)
    , m_platform(platform)
    , m_dialogParent(dialogParent)
    , m_applier(new SiteApplier(this))
{
    // Progress from a dry run is dropped. Only a write, marked by m_writing, reaches
    // writingProgress.
    connect(m_applier, &SiteApplier::progress, this, [this](int done, int total) {
        if (m_writing)
            emit writingProgress(done, total);
    });
    connect(m_applier, &SiteApplier::finished, this, &ApplyController::finished);
}

void ApplyController::setFolder(const QString &folder)
{
    m_folder = folder;
    const QList<UndoStep> steps = undoSteps(folder);
    // Only the first step of the folder's list is kept for the menu. An empty list clears it, so
    // undoText falls back to its plain wording.
    m_undoStep = steps.isEmpty() ? std::nullopt : std::optional<UndoStep>(steps.first());
}

bool ApplyController::isRunning() const
{
    return m_applier->isRunning();
}

QString ApplyController::undoText() const
{
    if (!m_undoStep)
        return QStringLiteral("&Undo Apply…");
    const UndoStep &step = *m_undoStep;
    // For example, a complete step from today at 09:30 over 12 pages reads "&Undo Apply of 09:30,
    // 12 pages…".
    const QString text = QStringLiteral("&Undo Apply of %1, %2 pages").arg(stepTime(step)).arg(step.pages);
    switch (step.state) {
    case StepState::CutShort:
        return text + QStringLiteral(" (cut short)…");
    case StepState::Cancelled:
        return text + QStringLiteral(" (cancelled)…");
    case StepState::Complete:
        break;
    }
    return text + QStringLiteral("…");
}

void ApplyController::cancel()
{
    m_applier->cancel();
}

void ApplyController::dryRun(bool replaceExisting, ApplyScope scope)
{
    site::InsertOptions options = runOptions(m_defaults.defaults(), replaceExisting, m_folder);
    options.dryRun = true;
    m_writing = false; // no progress shown for a dry run
    // The pages and the defaults are read at the moment of each run, so a later change to the
    // table needs another run before it shows.
    m_applier->run(m_model.pages(), m_defaults.defaults(), options, m_folder, scope);
}

void ApplyController::writePages(bool replaceExisting, ApplyScope scope)
{
    site::InsertOptions options = runOptions(m_defaults.defaults(), replaceExisting, m_folder);
    // This is set before run, so the write's first progress signal is already forwarded.
    m_writing = true;
    m_applier->run(m_model.pages(), m_defaults.defaults(), options, m_folder, scope);
}

void ApplyController::finished(ApplyRun run)
{
    if (run.dryRun) {
        emit dryRunDone(run);
        return;
    }
    // This is cleared before writeEnded, so listeners see isWriting() as false.
    m_writing = false;
    emit writeEnded();
    // A run-wide problem means no page was written. No counts are reported and applied is not
    // emitted.
    if (!run.problem.isEmpty()) {
        emit statusMessage(run.problem);
        if (!m_closing)
            m_platform.tell(QStringLiteral("No page can be written: ") + run.problem, {}, siteWindowTitle());
        return;
    }
    QStringList leftAlone;
    for (const site::PageResult &result : std::as_const(run.results)) {
        // run.rows maps a result's index to its table row, which gives the page's path for the
        // report.
        const QString path = m_model.page(run.rows.value(int(result.index))).path;
        // Updated and already-current are the expected outcomes. Every other outcome joins the
        // pages left alone, together with its reason.
        if (result.outcome != site::PageOutcome::Updated && result.outcome != site::PageOutcome::AlreadyCurrent)
            leftAlone << QStringLiteral("%1: %2").arg(path, outcomeText(result));
    }
    const bool kept = run.undoKept;
    const QString why = run.undoProblem;
    // For example, 5 updated, 3 current and 2 left alone gives "5 pages updated, 3 already
    // current, 2 left as they are".
    QString summary = QStringLiteral("%1 pages updated, %2 already current, %3 left as they are")
                          .arg(run.counts.updated)
                          .arg(run.counts.current)
                          .arg(leftAlone.size());
    QStringList files;
    // Each sitemap.xml or robots.txt write is reported with its past-tense outcome, because dryRun
    // is false.
    if (run.sitemap.run) {
        for (const site::SiteFileWrite &write : std::as_const(run.sitemap.run->writes))
            files << QStringLiteral("%1 %2").arg(write.name, siteFileOutcome(write, false));
    }
    if (!files.isEmpty())
        summary += QStringLiteral("; ") + files.join(QStringLiteral(", "));
    for (const QString &note : sitemapNotes(run.sitemap))
        summary += QLatin1Char(' ') + note;
    // The problems-only notes decide whether a box is needed. The full notes above go only into
    // the summary.
    const QStringList sitemapProblems = sitemapNotes(run.sitemap, true);
    emit applied(run);
    emit statusMessage(summary);
    // A box opens only for a page left alone, a lost undo or a sitemap problem. Otherwise the
    // status bar alone carries the summary.
    if ((!leftAlone.isEmpty() || !kept || !sitemapProblems.isEmpty()) && !m_closing) {
        QStringList details = sitemapProblems + leftAlone;
        // A lost undo is put first among the details.
        if (!kept)
            details.prepend(QStringLiteral("Undo Apply will not be possible: ") + why);
        m_platform.tell(summary + QLatin1Char('.'), details, siteWindowTitle());
    }
}

void ApplyController::start()
{
    // The dialog lives on the stack. The lambdas below capture it by reference, which holds only
    // while exec runs.
    ApplyDialog dialog(m_dialogParent);
    dialog.setScope(rememberedScope());
    dialog.showWorking();
    // Each change of choice clears the preview and starts a new dry run with the dialog's current
    // choices.
    const auto again = [this, &dialog] {
        dialog.showWorking();
        dryRun(dialog.replaceExisting(), dialog.scope());
    };
    connect(&dialog, &ApplyDialog::replaceExistingChanged, this, again);
    // The scope is remembered on every change, not only when the dialog is accepted.
    connect(&dialog, &ApplyDialog::scopeChanged, this, [again](ApplyScope scope) {
        rememberScope(scope);
        again();
    });
    // The connection is kept so it can be cut as soon as exec returns. A dry run that finishes
    // afterwards then never reaches the closed dialog.
    const QMetaObject::Connection shown =
        connect(this, &ApplyController::dryRunDone, &dialog, [this, &dialog](const ApplyRun &run) {
            dialog.showRun(previewRows(run, m_model.pages(), m_defaults.defaults()), run);
            // Said where it stays, not only in the preview: why nothing can be written.
            if (const QString why = nothingToWrite(run, dialog.scope()); !why.isEmpty())
                emit statusMessage(why);
        });
    // The first preview never replaces the pages' own elements, which matches the checkbox
    // starting unticked.
    dryRun(false, dialog.scope());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    disconnect(shown);
    // Any dry run still going is stopped, whether the dialog was accepted or cancelled.
    m_applier->cancel();
    // The write stops the dry run first, so that the pages are written once.
    if (accepted)
        writePages(dialog.replaceExisting(), dialog.scope());
}

UndoOutcome ApplyController::undoLast()
{
    // As the store is now: another window may have applied since.
    const QList<UndoStep> steps = undoSteps(m_folder);
    // With no step left, a default UndoOutcome is used. No edits come back, but undone is still
    // emitted.
    const UndoOutcome outcome = steps.isEmpty() ? UndoOutcome() : undoStep(m_folder, steps.first());
    // The step's edits become the rows' edits again; the read that follows
    // keeps them, as the pages hold their earlier values once more.
    QHash<QString, int> rows;
    // Each table path is mapped to its row. A restored page no longer in the table gets -1 and is
    // skipped.
    for (int row = 0; row < m_model.rowCount(); ++row)
        rows.insert(m_model.page(row).path, row);
    QList<EditChange> changes;
    for (const RestoredEdits &restored : outcome.edits) {
        const int row = rows.value(restored.page, -1);
        // The row >= 0 test in the loop condition skips every field of a page whose path is not in
        // the table.
        for (int f = 0; row >= 0 && f < kEditFieldCount; ++f) {
            if (restored.edits[size_t(f)])
                changes.append({row, EditField(f), restored.edits[size_t(f)]});
        }
    }
    // All restored fields go in as one batch labelled "Undo Apply". An empty batch is not pushed.
    if (!changes.isEmpty())
        m_model.pushEdits(QStringLiteral("Undo Apply"), std::move(changes));
    emit undone();
    return outcome;
}

void ApplyController::confirmUndo()
{
    const QList<UndoStep> steps = undoSteps(m_folder);
    if (steps.isEmpty())
        return;
    const UndoStep &step = steps.first();
    // For example, 4 pages plus site files, applied at 09:30, asks "Put back the 4 pages and
    // sitemap.xml or robots.txt the apply of 09:30 changed, as they were before it?".
    QString question = QStringLiteral("Put back the %1 pages%2 the apply of %3 changed, as they were before it?")
                           .arg(step.pages)
                           .arg(step.files > 0 ? QStringLiteral(" and sitemap.xml or robots.txt") : QString())
                           .arg(stepTime(step));
    if (step.state == StepState::CutShort)
        question += QStringLiteral(" That apply was cut short: the pages it did not reach are left as they are.");
    // Any answer but Yes leaves everything as it is.
    if (m_platform.messageBox(question, MessageStyle::YesNo, siteWindowTitle()) != Answer::Yes)
        return;
    const UndoOutcome outcome = undoLast();
    // notRun means the undo did not run at all, so its message is the only thing shown.
    if (!outcome.notRun.isEmpty()) {
        m_platform.tell(outcome.notRun, {}, siteWindowTitle());
        return;
    }
    QString text = QStringLiteral("%1 pages put back.").arg(outcome.restored.size());
    if (!outcome.changedSince.isEmpty() || !outcome.failed.isEmpty() || !outcome.refused.isEmpty()) {
        QStringList details;
        for (const QString &page : outcome.changedSince)
            details << QStringLiteral("%1: changed since the apply; not put back").arg(page);
        for (const QString &refused : outcome.refused)
            details << QStringLiteral("%1; left as it is").arg(refused);
        details += outcome.failed;
        // The count of pages not put back is the number of changed-since, refused and failed
        // entries together.
        m_platform.tell(text + QStringLiteral(" %1 pages were not put back.").arg(details.size()), details,
                        siteWindowTitle());
    } else {
        emit statusMessage(text);
    }
}

QString ApplyController::blocker() const
{
    // The checks run in this order and the first that fails is returned. For example, a running
    // write hides every other reason.
    if (m_applier->isRunning())
        return QStringLiteral("The pages are being written");
    if (m_folder.isEmpty() || m_model.rowCount() == 0)
        return QStringLiteral("No pages to apply to");
    if (const int problems = m_model.problemCells(); problems > 0)
        return QStringLiteral("%1 cells cannot be applied; the filter \"Cannot be applied\" shows them").arg(problems);
    const SiteDefaults defaults = m_defaults.defaults();
    if (const QString problem = defaultsProblem(defaults, m_folder); !problem.isEmpty())
        return problem;
    // An empty result means Apply may run.
    return {};
}

} // namespace larkspire::sitewindow
