#include "siteapplier.h"

#include "applyplan.h"
#include "applyundo.h"

#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace larkspire::sitewindow {

SiteApplier::SiteApplier(QObject *parent)
    : QObject(parent)
{}

SiteApplier::~SiteApplier()
{
    cancel();
    m_running.waitForFinished();
}

void SiteApplier::run(QList<SitePage> pages, const SiteDefaults &defaults, const site::InsertOptions &options,
                      const QString &siteFolder, ApplyScope scope)
{
    cancel();
    m_running.waitForFinished();
    auto cancelFlag = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancelFlag;
    QPointer<SiteApplier> self(this);
    m_busy = true;
    emit progress(0, int(pages.size()));
    // One writer at a time: taken here, so that a second one is refused at once.
    std::shared_ptr<site::WriteLock> lock;
    if (!options.dryRun && !siteFolder.isEmpty())
        lock = std::make_shared<site::WriteLock>(site::lockForWriting({siteFolder}));
    m_running = QtConcurrent::run([self, pages = std::move(pages), defaults, options, cancelFlag, siteFolder, lock,
                                   scope]() mutable {
        ApplyRun run;
        ApplyPlan plan = planApply(pages, defaults, siteFolder, scope);
        run.problem = lock && !lock->isHeld() ? writeLockText(*lock) : plan.problem;
        run.rows = plan.rows;
        run.lacking = plan.lacking;
        QList<site::PageRequest> requests = run.problem.isEmpty() ? plan.requests : QList<site::PageRequest>();
        // Each row's edits go into its page's undo entry, to come back into the table after Undo Apply.
        QHash<QString, PageEdits> edits;
        for (qsizetype r = 0; r < requests.size(); ++r)
            edits.insert(QFileInfo(requests[r].page.path).canonicalFilePath(), pages[plan.rows[r]].edits);
        // Read and written beneath the site folder, never through a link out of it.
        const QString root = QFileInfo(siteFolder).canonicalFilePath();
        for (site::PageRequest &request : requests)
            request.page.root = root;
        plan = {};
        run.dryRun = options.dryRun;
        // The step is made at the first page written, so an Apply that writes nothing leaves none.
        UndoRecorder undo(siteFolder);
        site::InsertOptions writing = options;
        if (!options.dryRun)
            writing.beforeReplace = [&undo, &edits](const QString &file, const QByteArray &before,
                                                    const QByteArray &after) {
                const QString why = undo.keep(file, before, after, edits.value(QFileInfo(file).canonicalFilePath()));
                return why.isEmpty() ? why : QStringLiteral("Undo Apply could not keep its earlier bytes: ") + why;
            };
        site::RunControl control;
        control.cancel = cancelFlag.get();
        control.progress = [self](site::Progress p) {
            QMetaObject::invokeMethod(
                self,
                [self, p] {
                    if (self)
                        emit self->progress(int(p.done), int(p.total));
                },
                Qt::QueuedConnection);
        };
        run.counts = site::insertIntoPages(
            requests, writing, [&](const site::PageResult &result) { run.results.append(result); }, control);
        if (!options.dryRun && run.problem.isEmpty())
            run.undoKept = undo.finish(run.counts.notBegun > 0, &run.undoProblem);
        // Let go before the result is handed over, so that an Undo Apply
        // asked for at once is not refused by this run's own lock.
        lock.reset();
        QMetaObject::invokeMethod(
            self,
            [self, run = std::move(run)]() mutable {
                if (!self)
                    return;
                self->m_busy = false;
                emit self->finished(std::move(run));
            },
            Qt::QueuedConnection);
    });
}

void SiteApplier::cancel()
{
    if (m_cancel)
        *m_cancel = true;
}

bool SiteApplier::isRunning() const
{
    return m_busy;
}

} // namespace larkspire::sitewindow
