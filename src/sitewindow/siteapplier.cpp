#include "siteapplier.h"

#include "applyundo.h"
#include "pagefile.h"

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

void SiteApplier::run(QList<site::PageRequest> requests, const site::InsertOptions &options, const QString &siteFolder)
{
    cancel();
    m_running.waitForFinished();
    auto cancelFlag = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancelFlag;
    QPointer<SiteApplier> self(this);
    m_busy = true;
    emit progress(0, int(requests.size()));
    m_running = QtConcurrent::run([self, requests = std::move(requests), options, cancelFlag, siteFolder] {
        ApplyRun run;
        UndoWriter undo(siteFolder);
        run.dryRun = options.dryRun;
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
            requests, options,
            [&](const site::PageResult &result) {
                run.results.append(result);
                if (result.outcome == site::PageOutcome::Updated && !options.dryRun) {
                    // What was written, to tell at an undo whether the page changed since.
                    const site::PageFile written = site::readPageFile(result.page);
                    if (written.problem == site::ReadProblem::None)
                        undo.add({result.page, result.before, site::pageHash(written.bytes)});
                    run.results.last().before.clear(); // kept in the undo, not in memory
                }
            },
            control);
        if (!options.dryRun)
            run.undoKept = undo.finish(&run.undoProblem);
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
