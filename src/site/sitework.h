#pragma once

// What the site-wide runs share: progress, cancellation and the number of
// threads. A run blocks the thread that calls it and works on a pool of its
// own; its callbacks come on the calling thread, in page order. A front end
// that must stay responsive calls it from another thread (QtConcurrent::run)
// and passes what it gets on with a queued call.

#include <QtGlobal>

#include <atomic>
#include <functional>

namespace larkspire::site {

struct Progress
{
    qsizetype done = 0; // pages finished, in any order
    qsizetype total = 0;
};

struct RunControl
{
    int threads = 0; // 0: one per core
    // Set from any thread: pages not yet begun are left as they are, and
    // reported as not begun; pages begun are finished.
    const std::atomic<bool> *cancel = nullptr;
    // Called now and then while pages finish (at least every tenth of a
    // second while the run waits), and never after the run returns.
    std::function<void(Progress)> progress;
};

} // namespace larkspire::site
