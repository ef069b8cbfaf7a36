/*
 * Exercises serial work queues that each run on their own thread, plus the main queue, which runs
 * on the test's main thread. Work is posted from the test or a worker, leaves its mark in a locked
 * recorder or atomic flags, and the test waits for that mark before checking it. An empty sync
 * serves as a barrier on a worker queue, while main-queue items run as the test waits in waitUntil
 * or spinEventLoop. Delays follow either real time or a manual clock that the test advances.
 */
#include "platform/DispatchQueue.h"
#include "platform/Clock.h"
#include "support/TestEnvironment.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// Collects values in the order the items ran. The lock is needed because items add on a queue's
// thread while the test thread reads.
struct Recorder {
    std::mutex m_mutex;
    std::vector<int> m_order;
    void add(int value) {
        std::lock_guard lock(m_mutex);
        m_order.push_back(value);
    }
    // Returns a copy, so the caller compares it without holding the lock.
    std::vector<int> snapshot() {
        std::lock_guard lock(m_mutex);
        return m_order;
    }
};
} // namespace

TEST(DispatchQueue, SerialQueueRunsInOrderOnItsOwnThread) {
    DispatchQueue queue(QStringLiteral("DatabaseService"));
    Recorder recorder;
    // Starts true and is only ever cleared, so one item on the wrong thread is enough to fail the
    // test.
    std::atomic<bool> onOwnThread{true};
    for (int i = 0; i < 100; ++i)
        queue.async([&, i] {
            if (!queue.isCurrent() || DispatchQueue::isMainThread())
                onOwnThread = false;
            recorder.add(i);
        });
    // The queue is serial, so this returns only after the 100 earlier items. It also keeps them
    // from touching the recorder after it is gone, as locals are destroyed before the queue
    // declared above them.
    queue.sync([] {});
    std::vector<int> expected(100);
    for (int i = 0; i < 100; ++i)
        expected[i] = i;
    EXPECT_EQ(recorder.snapshot(), expected);
    EXPECT_TRUE(onOwnThread);
    EXPECT_EQ(queue.label(), QStringLiteral("DatabaseService"));
}

TEST(DispatchQueue, DelayedWorkFollowsTheManualClock) {
    Clock::setManual(1'000'000);
    DispatchQueue queue(QStringLiteral("q"));
    Recorder recorder;
    // Posted with the later deadline first, so the final order shows that due time decides, not
    // posting order.
    queue.asyncAfter(60'000, [&] { recorder.add(2); });
    queue.asyncAfter(1'000, [&] { recorder.add(1); });
    queue.async([&] { recorder.add(0); });
    queue.sync([] {});
    EXPECT_EQ(recorder.snapshot(), std::vector<int>({0}));
    Clock::advance(999);
    // Gives the worker a chance to run anything it wrongly takes as due: the clock reads 1,000,999
    // and the first deadline is 1,001,000.
    queue.sync([] {});
    EXPECT_EQ(recorder.snapshot(), std::vector<int>({0}));
    Clock::advance(1);
    // Advancing the clock only makes the item due; it still runs on the worker thread, so the test
    // has to wait for it.
    ASSERT_TRUE(waitUntil([&] { return recorder.snapshot().size() == 2; }));
    // 1,001,000 + 59,000 reaches the second deadline of 1,060,000.
    Clock::advance(59'000);
    ASSERT_TRUE(waitUntil([&] { return recorder.snapshot().size() == 3; }));
    EXPECT_EQ(recorder.snapshot(), std::vector<int>({0, 1, 2}));
}

TEST(DispatchQueue, DelayedWorkRunsOnTheRealClock) {
    DispatchQueue queue(QStringLiteral("q"));
    std::atomic<int> done{0};
    queue.asyncAfter(20, [&] { done = 1; });
    EXPECT_TRUE(waitUntil([&] { return done == 1; }));
}

TEST(DispatchQueue, SyncOnOwnQueueRunsInline) {
    DispatchQueue queue(QStringLiteral("q"));
    bool inner = false;
    // The inner call comes from the item now running. If it were queued, it would wait behind that
    // item, which itself waits for it, and neither would end.
    queue.sync([&] { queue.sync([&] { inner = true; }); });
    EXPECT_TRUE(inner);
}

TEST(DispatchQueue, MainQueueRunsOnTheMainThreadInOrder) {
    DispatchQueue worker(QStringLiteral("worker"));
    Recorder recorder;
    std::atomic<bool> onMain{true};
    worker.async([&] {
        for (int i = 0; i < 5; ++i)
            DispatchQueue::main().async([&, i] {
                // Once false the flag stays false, whatever later items see.
                onMain = onMain && DispatchQueue::isMainThread();
                recorder.add(i);
            });
    });
    ASSERT_TRUE(waitUntil([&] { return recorder.snapshot().size() == 5; }));
    EXPECT_EQ(recorder.snapshot(), std::vector<int>({0, 1, 2, 3, 4}));
    EXPECT_TRUE(onMain);
}

TEST(DispatchQueue, MainQueueDelaysFollowBothClocks) {
    std::atomic<int> fired{0};
    DispatchQueue::main().asyncAfter(10, [&] { fired = 1; });
    EXPECT_TRUE(waitUntil([&] { return fired == 1; }));

    // The real-time item has already fired, so freezing the clock here affects only the second
    // delay, due at 5,000 + 32,000 = 37,000.
    Clock::setManual(5'000);
    DispatchQueue::main().asyncAfter(32'000, [&] { fired = 2; });
    // Real time passes while the manual clock stands still, so nothing may fire.
    spinEventLoop(30);
    EXPECT_EQ(fired, 1);
    Clock::advance(32'000);
    EXPECT_TRUE(waitUntil([&] { return fired == 2; }));
}

TEST(DispatchQueue, WorkerWaitsForMainQueueWithoutBlockingIt) {
    DispatchQueue worker(QStringLiteral("worker"));
    std::atomic<bool> done{false};
    int answer = 0;
    worker.async([&] {
        // The worker blocks until the main thread runs this item, so the test must keep waiting in
        // waitUntil; a blocking wait on the worker would deadlock both.
        DispatchQueue::main().sync([&] { answer = 42; });
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    // A plain int is enough: it is written before the atomic flag is set and read after the flag
    // is seen.
    EXPECT_EQ(answer, 42);
}

namespace {
// An object that owns its queue, as the models do: its work items hold it alive, so the last
// reference may drop on its own worker thread.
struct QueueOwner {
    explicit QueueOwner(std::atomic<bool> &destroyed) : m_destroyed(destroyed) {}
    // The body runs before the members are destroyed, so the flag turns true while the queue still
    // exists.
    ~QueueOwner() { m_destroyed = true; }
    DispatchQueue m_queue{QStringLiteral("owned")};
    std::atomic<bool> &m_destroyed;
};
} // namespace

TEST(DispatchQueue, OwnerReleasedByItsOwnWorkItemDestroysTheQueueSafely) {
    std::atomic<bool> destroyed{false};
    std::atomic<bool> release{false};
    std::atomic<bool> queuedItemRan{false};
    auto owner = std::make_shared<QueueOwner>(destroyed);
    // The captured pointer keeps the owner alive, and the loop holds the item back until the test
    // has dropped its own reference.
    owner->m_queue.async([owner, &release] {
        while (!release)
            QThread::yieldCurrentThread();
    });
    owner->m_queue.async([&queuedItemRan] { queuedItemRan = true; });
    owner->m_queue.asyncAfter(60'000, [&queuedItemRan] { queuedItemRan = true; });
    owner.reset();
    // The running item holds the last reference: the queue is destroyed on its own worker, which
    // must still end cleanly and drop what was queued behind.
    release = true;
    ASSERT_TRUE(waitUntil([&] { return destroyed.load(); }));
    // The flag is set before the queue is torn down, so leftover items get some time to show up
    // before the check.
    spinEventLoop(20);
    EXPECT_FALSE(queuedItemRan);
}

TEST(DispatchQueue, SyncReturnsWithoutRunningWhenTheQueueIsDestroyed) {
    // A raw pointer, because another thread deletes the queue while this one watches.
    auto *queue = new DispatchQueue(QStringLiteral("stopping"));
    std::atomic<bool> release{false};
    std::atomic<bool> syncReturned{false};
    std::atomic<bool> syncRan{false};
    std::atomic<bool> blocking{false};
    queue->async([&] {
        blocking = true;
        while (!release)
            QThread::yieldCurrentThread();
    });
    // Destruction drops items not yet started; the blocking one must be running so that the
    // destructor waits for it and the queue outlives the waiter's call.
    ASSERT_TRUE(waitUntil([&] { return blocking.load(); }));
    // The waiting item is queued behind the blocked one, or refused once destruction has begun:
    // either way the wait must end without running it.
    std::thread waiter([&] {
        queue->sync([&] { syncRan = true; });
        syncReturned = true;
    });
    std::thread destroyer([queue] { delete queue; });
    // Checked before the release, so the wait must have been ended by the destruction and not by
    // the blocking item finishing.
    EXPECT_TRUE(waitUntil([&] { return syncReturned.load(); }));
    // Must come before the joins: the destructor waits for the blocking item, which loops until
    // this is set.
    release = true;
    destroyer.join();
    waiter.join();
    EXPECT_FALSE(syncRan);
}
