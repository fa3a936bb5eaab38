#pragma once

// The one worker pool of the site layer (Qt's QThreadPool): pages worked on
// in any order on a pool of its own, their results handed over in page
// order on the calling thread as soon as each one and those before it are
// done. Private to the site layer.

#include "sitework.h"

#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace larkspire::site {

// work(i) runs on the pool; ready(i, result) on the calling thread, in
// order, with nothing for a page the run was cancelled before.
template<typename Result, typename Work, typename Ready>
void runInPageOrder(qsizetype count, const RunControl &control, Work work, Ready ready)
{
    // Held: only results finished while a page before them is still worked
    // on, never a slot for every page (a site's rows can be large).
    std::map<qsizetype, std::optional<Result>> waiting; // guarded by mutex
    std::mutex mutex;
    std::condition_variable changed;
    qsizetype next = 0;     // the next page to begin; guarded by mutex
    qsizetype finished = 0; // guarded by mutex
    const auto cancelled = [&control] { return control.cancel && control.cancel->load(); };

    const int cores = control.threads > 0 ? control.threads : qMax(1, QThread::idealThreadCount());
    const int workers = int(qMin<qsizetype>(cores, count));
    int running = workers; // tasks not yet ended; guarded by mutex
    QThreadPool pool;
    pool.setMaxThreadCount(qMax(1, workers));
    // Every hand-over between this thread and the tasks goes through the
    // mutex, never only through the pool's own (which the thread sanitizer
    // cannot see): the tasks wait for it until all have started, so that
    // each has a thread of its own, and this thread waits below until each
    // has ended.
    std::unique_lock lock(mutex);
    for (int w = 0; w < workers; ++w) {
        pool.start([&] {
            std::unique_lock taskLock(mutex);
            while (next < count) {
                const qsizetype i = next++;
                taskLock.unlock();
                std::optional<Result> result;
                if (!cancelled())
                    result = work(i);
                taskLock.lock();
                waiting.emplace(i, std::move(result));
                ++finished;
                changed.notify_all();
            }
            --running;
            changed.notify_all();
        });
    }

    constexpr std::chrono::milliseconds kWake(100);
    for (qsizetype shown = 0; shown < count;) {
        const auto isNext = [&] { return !waiting.empty() && waiting.begin()->first == shown; };
        changed.wait_for(lock, kWake, isNext);
        std::vector<std::pair<qsizetype, std::optional<Result>>> now;
        while (isNext()) {
            now.emplace_back(shown, std::move(waiting.begin()->second));
            waiting.erase(waiting.begin());
            ++shown;
        }
        const Progress progress{finished, count};
        lock.unlock();
        for (auto &[index, result] : now)
            ready(index, std::move(result));
        if (control.progress && shown < count)
            control.progress(progress);
        lock.lock();
    }
    changed.wait(lock, [&] { return running == 0; });
    lock.unlock();
    pool.waitForDone();
}

} // namespace larkspire::site
