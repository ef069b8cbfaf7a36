#include "foundation/ParallelLoop.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

void ParallelLoop::forEach(int threads, qsizetype count, const std::function<void(qsizetype)> &work) {
    struct Shared {
        std::atomic<qsizetype> next{0};
        std::mutex mutex;
        std::condition_variable finished;
        qsizetype done = 0;
    };
    const auto shared = std::make_shared<Shared>();
    // A helper that begins after the last iteration was handed out touches only the shared
    // counters: the caller may have returned, and `work` with it.
    const auto run = [shared, &work, count] {
        for (qsizetype i; (i = shared->next.fetch_add(1)) < count;) {
            work(i);
            std::lock_guard lock(shared->mutex);
            if (++shared->done == count)
                shared->finished.notify_all();
        }
    };
    const qsizetype helpers = std::min<qsizetype>(count, threads) - 1;
    // A worker thread may still be looping while the process ends and the global pool is gone: the
    // caller then does all of it.
    QThreadPool *const pool = helpers > 0 ? QThreadPool::globalInstance() : nullptr;
    for (qsizetype i = 0; pool && i < helpers; ++i) {
        if (!pool->tryStart(run))
            break;
    }
    run();
    std::unique_lock lock(shared->mutex);
    shared->finished.wait(lock, [&] { return shared->done == count; });
}
