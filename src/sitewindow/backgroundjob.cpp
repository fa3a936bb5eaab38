#include "backgroundjob.h"

#include <QtConcurrent/QtConcurrentRun>

namespace larkspire::sitewindow {

namespace {

// How often progress is handed to the window at most.
constexpr qint64 kProgressMs = 40;

} // namespace

BackgroundJob::BackgroundJob(QObject *parent)
    : QObject(parent)
{}

BackgroundJob::~BackgroundJob()
{
    *m_gone = true;
    cancel();
    m_running.waitForFinished();
}

void BackgroundJob::stop()
{
    cancel();
    m_running.waitForFinished();
    ++m_run;
    m_busy = false;
}

void BackgroundJob::start(Work work)
{
    stop();
    Control control;
    control.m_job = this;
    control.m_run = ++m_run;
    control.m_cancel = m_cancel = std::make_shared<std::atomic<bool>>(false);
    control.m_jobGone = m_gone;
    control.m_clock = std::make_shared<QElapsedTimer>();
    control.m_clock->start();
    control.m_lastProgress = std::make_shared<std::atomic<qint64>>(-kProgressMs);
    m_busy = true;
    m_running = QtConcurrent::run([control, work = std::move(work)] {
        control.post([job = control.m_job, last = work(control)] {
            job->m_busy = false;
            if (last)
                last();
            emit job->finished();
        });
    });
}

void BackgroundJob::cancel()
{
    if (m_cancel)
        *m_cancel = true;
}

void BackgroundJob::deliver(quint64 run, const std::function<void()> &onOwnersThread)
{
    if (run == m_run)
        onOwnersThread();
}

void BackgroundJob::Control::progress(qsizetype done, qsizetype total) const
{
    // A page a post would flood the window's queue, and hold up what comes after.
    const qint64 now = m_clock->elapsed();
    qint64 last = *m_lastProgress;
    if (done < total && (now - last < kProgressMs || !m_lastProgress->compare_exchange_strong(last, now)))
        return;
    post([job = m_job, done, total] { emit job->progress(int(done), int(total)); });
}

void BackgroundJob::Control::post(std::function<void()> onOwnersThread) const
{
    // The job waits for its run before it goes, so the pointer is good
    // while the run posts; a call still queued when it has gone is dropped.
    QMetaObject::invokeMethod(
        m_job,
        [job = m_job, run = m_run, gone = m_jobGone, call = std::move(onOwnersThread)] {
            if (!*gone)
                job->deliver(run, call);
        },
        Qt::QueuedConnection);
}

} // namespace larkspire::sitewindow
