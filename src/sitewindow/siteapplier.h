#pragma once

// Writing the pages (or, in a dry run, finding what would change) through
// the site layer, off the window's thread, with progress and a way to stop.

#include "siteinsert.h"

#include <QFuture>
#include <QObject>

#include <atomic>
#include <memory>

namespace larkspire::sitewindow {

// What a run did, page by page, with what an undo needs of each written page.
struct ApplyRun
{
    QList<site::PageResult> results; // in the order of the requests
    site::InsertCounts counts;
    bool dryRun = false;
    // Not a dry run: whether Undo Apply can put the written pages back (why not).
    bool undoKept = true;
    QString undoProblem;
};

class SiteApplier : public QObject
{
    Q_OBJECT

public:
    explicit SiteApplier(QObject *parent = nullptr);
    // Waits for a run under way: pages begun are finished, the rest left.
    ~SiteApplier() override;

    // Not a dry run: the pages written are kept for Undo Apply of siteFolder,
    // each as it is written, never all in memory at once.
    void run(QList<site::PageRequest> requests, const site::InsertOptions &options, const QString &siteFolder = {});
    void cancel();
    bool isRunning() const;

signals:
    void progress(int done, int total);
    void finished(larkspire::sitewindow::ApplyRun run);

private:
    QFuture<void> m_running;
    bool m_busy = false; // from the start until the result is handed over
    std::shared_ptr<std::atomic<bool>> m_cancel;
};

} // namespace larkspire::sitewindow
