#pragma once

// Undo Apply's steps. Each Apply to a site is a step of its own in the
// site's store (undostore.h), in the user's cache folder: each written
// page's earlier bytes, saved under their own SHA-256, and for each page an
// entry naming it (relative to the site root), its earlier bytes and the
// SHA-256 of the bytes the Apply wrote. The step and each page's entry are
// on disk before the page is replaced, so that an Apply cut short by a
// crash leaves a step that can still be undone. An entry also holds the
// edits the page's row had, which Undo Apply hands back to the table. The
// files written beside the pages (sitemap.xml, robots.txt) have entries of
// their own, alike but for one thing: a file the Apply made has no earlier
// bytes, and Undo Apply removes it. Two windows applying at
// once each keep a step of their own; the last kKeptSteps are kept.

#include "sitepage.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace larkspire::sitewindow {

inline constexpr int kKeptSteps = 20;

enum class StepState {
    Complete,
    Cancelled, // stopped by the user: the pages written before are in it
    CutShort,  // never finished (the program ended during the Apply)
};

struct UndoStep
{
    QString name; // the step's folder in the store
    QDateTime started;
    int pages = 0; // page entries in it
    StepState state = StepState::Complete;
    int files = 0; // entries of the files beside the pages (sitemap.xml, robots.txt)
};

// Keeps one Apply's step, page by page, from any of the Apply's threads.
class UndoRecorder
{
public:
    explicit UndoRecorder(const QString &siteRoot);
    UndoRecorder(const UndoRecorder &) = delete;
    UndoRecorder &operator=(const UndoRecorder &) = delete;

    // Just before file is replaced: its earlier bytes and its entry are
    // saved and synced (the step made at the first page). Empty, or why the
    // page must not be written.
    QString keep(const QString &file, const QByteArray &before, const QByteArray &after, const PageEdits &edits = {});
    // The same for a file beside the pages; before: nothing when there is none.
    QString keepFile(const QString &file, const std::optional<QByteArray> &before, const QByteArray &after);
    // Marks the step finished (or cancelled). False, with why, when a page
    // could not be kept or the step not marked.
    bool finish(bool cancelled, QString *why);

private:
    bool begin();
    QString keepEntry(const QString &file, const std::optional<QByteArray> &before, const QByteArray &after,
                      const PageEdits &edits, bool pageEntry);

    QMutex m_lock;
    QString m_root; // the site root's real path
    QString m_store;
    QString m_step; // empty until the first page
    QDateTime m_started;
    QString m_problem;
    // The entries kept, by name: counted into the step's record at the end,
    // so that listing the steps need not read a large step's folder.
    QSet<QString> m_entries;
    int m_pageEntries = 0;
};

// The steps that Undo Apply can undo, the last first.
QList<UndoStep> undoSteps(const QString &siteRoot);

// A page put back, and the edits its row had when the step was applied
// (none for a step kept before entries held them).
struct RestoredEdits
{
    QString page; // relative to the site root, with '/'
    PageEdits edits;
};

struct UndoOutcome
{
    QList<RestoredEdits> edits; // of the pages restored that had any
    QStringList restored;       // pages that hold their earlier bytes again
    QStringList changedSince;   // differ from what the Apply wrote: not put back
    QStringList refused;        // "what: why": what the store holds that cannot be trusted, left as it is
    QStringList failed;         // "page: why": could not be written
    QString notRun;             // another run writes the site (or its lock failed): nothing put back
};

// Puts back each page of the step that still holds what the Apply wrote,
// after checking each entry, saved copy and page; anything else is named
// and left as it is. The step is removed when it is all put back, else
// marked as undone (no longer offered) with its files kept.
UndoOutcome undoStep(const QString &siteRoot, const UndoStep &step);

} // namespace larkspire::sitewindow
