/*
 * Checks how DatabaseService schedules tasks: a queue for each database, posting order within a
 * queue, delays measured on Clock, removal of duplicates, and a shutdown that first runs what is
 * still waiting. A RecordingTask writes its label to the RunLog when it runs, and a Gate can keep
 * a queue busy while the test posts more tasks behind it. The clock is set by hand, so a delayed
 * task comes due when a test advances it, or when terminate() brings it forward. settled() then
 * checks that exactly the expected number of tasks has run.
 */
#include "storage/DatabaseService.h"
#include "platform/Clock.h"
#include "storage/DatabaseTask.h"
#include "support/TestEnvironment.h"

#include <QStringList>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// What ran, in order, as "name:label".
class RunLog {
public:
    void add(const QString &entry) {
        // Tasks of different databases add entries from queues that run in parallel while the test
        // reads, so both sides take the lock. entries() returns a copy that can be used without
        // it.
        std::lock_guard lock(m_mutex);
        m_entries << entry;
    }
    QStringList entries() const {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    int size() const { return int(entries().size()); }

private:
    mutable std::mutex m_mutex;
    QStringList m_entries;
};

// Holds its queue until the test opens it, so that later tasks are listed before anything starts.
class Gate {
public:
    void open() {
        // The flag changes under the lock, so a waiter can't miss the wake-up between testing the
        // flag and going to sleep.
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_wake.notify_all();
    }
    void wait() {
        std::unique_lock lock(m_mutex);
        // The condition covers a gate opened before the task gets here, in which case there is no
        // wait, and it also covers spurious wake-ups. A gate never closes again.
        m_wake.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_open = false;
};

// A task whose code, delay and duplicate rule are chosen by the test. It keeps a reference to the
// log and a pointer to the gate, so both must outlive its run.
class RecordingTask : public DatabaseTask {
public:
    RecordingTask(RunLog &log, QString database, qint64 code, QString label, double delayMs = 0,
                  qint64 rule = Storage::DuplicateRule::SameCodeAndDatabase, Gate *gate = nullptr)
        : DatabaseTask(std::move(database)), m_log(log), m_label(std::move(label)), m_delay(delayMs), m_rule(rule),
          m_gate(gate) {
        setTheWhat(code);
    }

    double delay() const override { return m_delay; }
    qint64 removeDuplicatesStrategy() const override { return m_rule; }
    void execute() override {
        // The gate comes first, so a held task appears in the log only after it is released. An
        // empty label leaves no entry, which keeps blocking tasks out of the counts.
        if (m_gate)
            m_gate->wait();
        if (!m_label.isEmpty())
            m_log.add(m_label);
    }

private:
    RunLog &m_log;
    QString m_label;
    double m_delay;
    qint64 m_rule;
    Gate *m_gate;
};

// Must differ from the codes of the tasks under test, or a starting gate task would remove those
// queued behind it as its duplicates.
constexpr qint64 gateCode = 100;

class DatabaseServiceTest : public testing::Test {
protected:
    void SetUp() override { Clock::setManual(1'700'000'000'000); }

    std::shared_ptr<RecordingTask> task(const QString &database, qint64 code, const QString &label, double delay = 0,
                                        qint64 rule = Storage::DuplicateRule::SameCodeAndDatabase) {
        return std::make_shared<RecordingTask>(m_log, database, code, label, delay, rule);
    }
    void post(std::shared_ptr<DatabaseServiceTask> task) { m_service.postTask(std::move(task)); }
    // Blocks the database's queue until the gate opens; leaves no entry in the log.
    void block(const QString &database, Gate &gate) {
        post(std::make_shared<RecordingTask>(m_log, database, gateCode, QString(), 0,
                                             Storage::DuplicateRule::SameCodeAndDatabase, &gate));
    }
    bool settled(int count) {
        // Waits for at least count entries, then handles events a little longer and demands
        // exactly that many. With count 2, a third entry arriving late makes it false; with count
        // 0 it checks that nothing runs.
        return waitUntil([&] { return m_log.size() >= count; }, 5000) && (spinEventLoop(30), m_log.size() == count);
    }

    // Declared before the service and therefore destroyed after it, because tasks held by the
    // service refer to this log.
    RunLog m_log;
    DatabaseService m_service;
};

} // namespace

TEST_F(DatabaseServiceTest, QueuesAreLabelledByDatabaseAndKeptForTheProcess) {
    EXPECT_EQ(m_service.queueForDatabaseName(QString()).label(), QStringLiteral("DatabaseService"));
    EXPECT_EQ(m_service.queueForDatabaseName(QStringLiteral("Work")).label(), QStringLiteral("DatabaseServiceWork"));
    // Compares addresses: the same name must give the same queue object, or tasks of one database
    // could overlap.
    EXPECT_EQ(&m_service.queueForDatabaseName(QStringLiteral("Work")),
              &m_service.queueForDatabaseName(QStringLiteral("Work")));
}

TEST_F(DatabaseServiceTest, TasksRunInPostingOrderAndDelayedOnesAfterTheirDelay) {
    post(task({}, Storage::TaskCode::Save, QStringLiteral("save")));
    // The delayed task doesn't hold up the export posted after it, but it still counts for
    // hasTasks() while it waits.
    post(task({}, Storage::TaskCode::Sync, QStringLiteral("delayed sync"), 60000));
    post(task({}, Storage::TaskCode::Export, QStringLiteral("export")));
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(m_log.entries(), QStringList({QStringLiteral("save"), QStringLiteral("export")}));
    EXPECT_TRUE(m_service.hasTasks());

    // One millisecond short of the 60,000 ms delay, so nothing more may run. The single
    // millisecond below makes the sync due.
    Clock::advance(59999);
    EXPECT_TRUE(settled(2));
    Clock::advance(1);
    ASSERT_TRUE(settled(3));
    EXPECT_EQ(m_log.entries().last(), QStringLiteral("delayed sync"));
    EXPECT_TRUE(waitUntil([&] { return !m_service.hasTasks(); }));
}

TEST_F(DatabaseServiceTest, AStartingTaskDropsQueuedDuplicatesOfItsOwnDatabaseOnly) {
    Gate gate, gateB;
    // Both queues are held, so all the tasks below are listed before the first of them starts.
    block({}, gate);
    block(QStringLiteral("B"), gateB);
    post(task({}, Storage::TaskCode::Save, QStringLiteral("save 1")));
    post(task({}, Storage::TaskCode::Save, QStringLiteral("save 2")));
    post(task(QStringLiteral("B"), Storage::TaskCode::Save, QStringLiteral("save B")));
    post(task({}, Storage::TaskCode::Sync, QStringLiteral("delayed sync"), 60000));
    post(task(QStringLiteral("B"), Storage::TaskCode::Sync, QStringLiteral("delayed sync B"), 60000));
    post(task({}, Storage::TaskCode::Sync, QStringLiteral("sync now")));
    gate.open();
    gateB.open();
    // "save 1" removes "save 2", and "sync now" removes the delayed sync of its own database. With
    // "save B" that makes three, and B's delayed sync, untouched, becomes the fourth once the
    // clock has moved.
    ASSERT_TRUE(settled(3));
    Clock::advance(60000);
    ASSERT_TRUE(settled(4));
    // Databases run in parallel: compare what ran, not the order across them.
    QStringList entries = m_log.entries();
    entries.sort();
    EXPECT_EQ(entries, QStringList({QStringLiteral("delayed sync B"), QStringLiteral("save 1"),
                                    QStringLiteral("save B"), QStringLiteral("sync now")}));
}

TEST_F(DatabaseServiceTest, ATaskPostedWhileItsKindRunsIsNotDropped) {
    Gate gate;
    // Here the save itself waits at the gate, so it is already running when the second one is
    // posted.
    post(std::make_shared<RecordingTask>(m_log, QString(), Storage::TaskCode::Save, QStringLiteral("save 1"), 0,
                                         Storage::DuplicateRule::SameCodeAndDatabase, &gate));
    spinEventLoop(20); // let it start
    post(task({}, Storage::TaskCode::Save, QStringLiteral("save 2")));
    gate.open();
    // The running save looked for duplicates before "save 2" was listed, so both run. Dropping the
    // second would lose edits made after the first had begun.
    ASSERT_TRUE(settled(2));
}

TEST_F(DatabaseServiceTest, EraseDropsEverythingListedOfEveryDatabaseAndRuns) {
    Gate gate;
    block({}, gate);
    post(task({}, Storage::TaskCode::Save, QStringLiteral("save")));
    post(task(QStringLiteral("B"), Storage::TaskCode::Sync, QStringLiteral("delayed sync B"), 60000));
    post(task(QStringLiteral("C"), Storage::TaskCode::Sync, QStringLiteral("delayed sync C"), 1000));
    // The save stands ahead of the erase in the same queue and still must not run, so it has to be
    // removed before its turn comes.
    post(task({}, Storage::TaskCode::Erase, QStringLiteral("erase"), 0, Storage::DuplicateRule::Everything));
    gate.open();
    // Far enough for both delayed syncs, so their absence from the log comes from the removal and
    // not from a delay still running.
    Clock::advance(60000);
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(m_log.entries(), QStringList{QStringLiteral("erase")});
}

TEST_F(DatabaseServiceTest, TerminateQuitsAtOnceWhenNothingIsLive) {
    bool hookRan = false;
    m_service.setTerminateHook([&] { hookRan = true; });
    // True means that the caller can quit at once. The hook is not called in that case, as the
    // check at the end confirms.
    EXPECT_TRUE(m_service.terminate());
    EXPECT_FALSE(m_service.isTerminating());

    // Only removed executors listed.
    Gate gate;
    block({}, gate);
    post(task({}, Storage::TaskCode::Sync, QStringLiteral("sync"), 60000));
    post(task({}, Storage::TaskCode::Erase, QStringLiteral("erase"), 0, Storage::DuplicateRule::Everything));
    EXPECT_TRUE(m_service.hasTasks()); // the erase itself
    gate.open();
    ASSERT_TRUE(settled(1));
    ASSERT_TRUE(waitUntil([&] { return !m_service.hasTasks(); }));
    // The clock hasn't moved, so the sync would still be waiting had the erase not removed it. A
    // removed task must not delay quitting.
    EXPECT_TRUE(m_service.terminate());
    spinEventLoop(20);
    EXPECT_FALSE(hookRan);
}

TEST_F(DatabaseServiceTest, TerminateDrainsEveryQueueThenCallsTheHookOnTheMainQueue) {
    bool hookRan = false;
    bool hookOnMain = false;
    m_service.setTerminateHook([&] {
        // Stored before hookRan, so it already holds its answer when the wait on hookRan ends.
        hookOnMain = DispatchQueue::isMainThread();
        hookRan = true;
    });
    Gate gate;
    block(QStringLiteral("C"), gate); // C's queue is busy when quitting starts
    post(task({}, Storage::TaskCode::Sync, QStringLiteral("delayed sync"), 60000));
    post(task(QStringLiteral("B"), Storage::TaskCode::Save, QStringLiteral("delayed save B"), 30000));
    post(task(QStringLiteral("C"), Storage::TaskCode::Sync, QStringLiteral("delayed sync C"), 90000));
    ASSERT_TRUE(settled(0));

    // False tells the caller to wait for the hook, because tasks are still waiting or running.
    EXPECT_FALSE(m_service.terminate());
    EXPECT_TRUE(m_service.isTerminating());
    // The delayed tasks of the main database and of B run now, ahead of their time. C's stays
    // behind the gate, so the count is 2.
    ASSERT_TRUE(settled(2));
    EXPECT_FALSE(m_service.terminate()); // a second request posts nothing more
    spinEventLoop(30);
    EXPECT_FALSE(hookRan); // C has not drained yet
    gate.open();
    // Opening the gate frees the last busy queue: C's delayed sync runs as the third entry, and
    // only then may the hook be called.
    ASSERT_TRUE(waitUntil([&] { return hookRan; }));
    EXPECT_TRUE(hookOnMain);
    EXPECT_EQ(m_log.size(), 3); // without the clock moving
    EXPECT_FALSE(m_service.hasTasks());

    // Their own scheduled runs find them done.
    Clock::advance(90000);
    // 90,000 ms covers the delays of 30,000, 60,000 and 90,000, so each original due time has
    // passed. A count still at 3 shows that no task ran twice.
    EXPECT_TRUE(settled(3));
}
