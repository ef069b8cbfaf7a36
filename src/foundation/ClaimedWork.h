#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// Work done by a free thread of the global pool or by the thread that needs its result, whichever
// comes to it first: a busy pool (or none, once it is gone at exit) delays the work, never loses it.
// Made with std::make_shared.
class ClaimedWork : public std::enable_shared_from_this<ClaimedWork> {
public:
    ClaimedWork() = default;
    ClaimedWork(const ClaimedWork &) = delete;
    ClaimedWork &operator=(const ClaimedWork &) = delete;
    virtual ~ClaimedWork() = default;

    // Hands the work to a free thread of the global pool, if there is one now.
    void offer();
    // Does the work here unless a thread has begun it, then waits until it is done.
    void complete();

protected:
    // The work itself; it must not throw.
    virtual void run() = 0;

private:
    void runOnce();

    std::atomic<bool> m_claimed{false};
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
};
