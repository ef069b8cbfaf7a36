/*
 * One atomic exchange picks the thread that runs the work; complete() then sleeps until that run
 * is marked done.
 */
#include "foundation/ClaimedWork.h"

#include <QThreadPool>

void ClaimedWork::offer() {
    // The captured shared pointer keeps the work alive until the pool thread has finished.
    if (QThreadPool *const pool = QThreadPool::globalInstance())
        pool->tryStart([self = shared_from_this()] { self->runOnce(); });
}

void ClaimedWork::complete() {
    runOnce();
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [this] { return m_done; });
}

void ClaimedWork::runOnce() {
    if (m_claimed.exchange(true))
        return;
    run();
    std::lock_guard lock(m_mutex);
    m_done = true;
    m_finished.notify_all();
}
