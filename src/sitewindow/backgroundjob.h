#pragma once

// Work off the window's thread, one run at a time, with progress, a way to
// stop, and results handed back to the window's thread in order.

#include <QElapsedTimer>
#include <QFuture>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

namespace larkspire::sitewindow {

class BackgroundJob : public QObject
{
    Q_OBJECT

public:
    // What the work is given: whether it is asked to stop, and ways to hand
    // things to the owner's thread. What a run hands over after a newer run
    // has started is dropped.
    class Control
    {
    public:
        const std::atomic<bool> *cancelFlag() const { return m_cancel.get(); }
        bool cancelled() const { return *m_cancel; }
        // Posted, at most every few tens of milliseconds and at the end:
        // progress() follows on the owner's thread.
        void progress(qsizetype done, qsizetype total) const;
        // Runs onOwnersThread on the owner's thread, in order with the rest.
        void post(std::function<void()> onOwnersThread) const;

    private:
        friend class BackgroundJob;
        BackgroundJob *m_job = nullptr;
        quint64 m_run = 0;
        std::shared_ptr<std::atomic<bool>> m_cancel;
        std::shared_ptr<std::atomic<bool>> m_jobGone;
        std::shared_ptr<QElapsedTimer> m_clock;              // from the start of the run
        std::shared_ptr<std::atomic<qint64>> m_lastProgress; // when progress was last posted, on m_clock
    };
    // The work returns its last hand-over (or none): it runs on the owner's
    // thread once the job is no longer running, before finished.
    using Work = std::function<std::function<void()>(const Control &)>;

    explicit BackgroundJob(QObject *parent = nullptr);
    // Stops a run under way and waits for it: pages begun are finished, the rest left.
    ~BackgroundJob() override;

    // Stops the last run (waiting for it) and starts work; finished follows
    // what it posts.
    void start(Work work);
    void cancel();
    // Cancels and waits for the run under way; what it would hand over is dropped.
    void stop();
    // From start until finished is emitted.
    bool isRunning() const { return m_busy; }

signals:
    void progress(int done, int total);
    void finished();

private:
    void deliver(quint64 run, const std::function<void()> &onOwnersThread);

    QFuture<void> m_running;
    quint64 m_run = 0;
    bool m_busy = false;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::shared_ptr<std::atomic<bool>> m_gone = std::make_shared<std::atomic<bool>>(false);
};

} // namespace larkspire::sitewindow
