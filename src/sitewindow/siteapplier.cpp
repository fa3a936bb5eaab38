#include "siteapplier.h"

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

void SiteApplier::run(QList<site::PageRequest> requests, const site::InsertOptions &options)
{
    cancel();
    m_running.waitForFinished();
    auto cancelFlag = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancelFlag;
    QPointer<SiteApplier> self(this);
    m_busy = true;
    emit progress(0, int(requests.size()));
    m_running = QtConcurrent::run([self, requests = std::move(requests), options, cancelFlag] {
        ApplyRun run;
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
                if (result.outcome == site::PageOutcome::Updated && !options.dryRun) {
                    // What was written, to tell at an undo whether the page changed since.
                    const site::PageFile written = site::readPageFile(result.page);
                    if (written.problem == site::ReadProblem::None)
                        run.writtenHashes.insert(run.results.size(), site::pageHash(written.bytes));
                }
                run.results.append(result);
            },
            control);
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
