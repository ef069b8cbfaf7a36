/*
 * Checks when synchronisation tasks run, when a failure is retried, when a request does nothing,
 * and which state is left behind. The tests make the driver fail on purpose, advance the manual
 * clock and count the start, failure and completion updates in the device's log. A waiting task
 * runs only when the clock reaches its time, so a test has to advance the clock first and then
 * wait for the resulting update.
 */
#include "SyncTestFixture.h"

#include "sync/BackoffSyncTask.h"
#include "sync/DelayedSyncTask.h"
#include "sync/SyncError.h"

namespace {

int countOf(const UpdateLog &log, const QString &name) {
    return int(log.names().count(name));
}

const QString started = QStringLiteral("sync_database_start");
const QString failed = QStringLiteral("sync_database_fail");
const QString completed = QStringLiteral("sync_database_completion");

} // namespace

// One way of starting a synchronisation and the runs expected when all of them fail. The length of
// waitsMs is the expected number of runs, and a wait of 0 means the run starts without moving the
// clock.
struct RetryCase {
    const char *name;
    std::function<void(SyncModel &)> start;
    std::vector<qint64> waitsMs; // before each run
};

class SyncRetryTest : public SyncTest, public testing::WithParamInterface<RetryCase> {};

TEST_P(SyncRetryTest, TransientFailuresAreRetriedOnTheSchedule) {
    open(m_a);
    // This error stays in force until it is replaced, so the retries fail as well; failNextCall()
    // in a later test spoils a single call.
    driver(m_a).setPrepareError(SyncError::error(SyncNames::ErrorCode::Transient, QStringLiteral("offline")));
    GetParam().start(*m_a.model);

    int runs = 0;
    for (const qint64 wait : GetParam().waitsMs) {
        if (wait > 0) {
            // Stops one millisecond short to prove that the run is not early, then adds the last
            // one. For a wait of 2000 the clock moves by 1999, the start count must still be 1,
            // and one more millisecond brings run 2.
            Clock::advance(wait - 1);
            spinEventLoop(30);
            EXPECT_EQ(countOf(*m_a.log, started), runs) << "ran early, run " << runs + 1;
            Clock::advance(1);
        }
        ++runs;
        ASSERT_TRUE(waitUntil([&] { return countOf(*m_a.log, failed) == runs; })) << "run " << runs;
        EXPECT_EQ(m_a.model->lastSyncError(), SyncNames::ErrorCode::Transient);
    }
    settle();
    // A whole day is far beyond the longest wait of 60 seconds, so a retry still queued would
    // start now and raise the counts.
    Clock::advance(24 * 3600 * 1000);
    spinEventLoop(50);
    EXPECT_FALSE(DatabaseService::instance().hasTasks());
    EXPECT_EQ(countOf(*m_a.log, started), runs);
    EXPECT_EQ(countOf(*m_a.log, failed), runs);
}

// The number of waits is the task's attemptCount() plus the first run: 5 + 1 waits that double
// from 1 to 32 seconds after an unlock, and 2 + 1 waits of 60 seconds after an edit. A
// synchronisation on demand runs once and is not retried.
INSTANTIATE_TEST_SUITE_P(Schedules, SyncRetryTest,
                         testing::Values(RetryCase{"AfterUnlock",
                                                   [](SyncModel &model) { model.syncDatabaseWithBackoff(); },
                                                   {1000, 2000, 4000, 8000, 16000, 32000}},
                                         RetryCase{"AfterEdit",
                                                   [](SyncModel &model) { model.syncDatabaseAfterDelay(); },
                                                   {60000, 60000, 60000}},
                                         RetryCase{"OnDemand", [](SyncModel &model) { model.syncDatabase(); }, {0}}),
                         [](const testing::TestParamInfo<RetryCase> &suite) { return suite.param.name; });

TEST_F(SyncTest, AnAuthenticationFailureIsReportedOnceAndNotRetried) {
    open(m_a);
    driver(m_a).setPrepareError(SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::notAuthorized));
    m_a.model->syncDatabaseWithBackoff();
    Clock::advance(1000);
    ASSERT_TRUE(waitUntil([&] { return countOf(*m_a.log, failed) == 1; }));
    // The clock stands still here, so a queued retry would never become due and settle() would
    // fail.
    settle();
    EXPECT_FALSE(DatabaseService::instance().hasTasks());
    EXPECT_EQ(m_a.model->lastSyncError(), SyncNames::ErrorCode::Authentication);
    EXPECT_EQ(m_a.model->cloud()->state(), Cloud::AuthenticationError);
    EXPECT_TRUE(m_a.model->hasSyncError());
}

TEST_F(SyncTest, ARetryThatSucceedsClearsTheError) {
    open(m_a);
    // Spoils one provider call only, so the first run fails and its retry can succeed.
    driver(m_a).failNextCall(Error(QStringLiteral("http_error"), 503, QStringLiteral("Service Unavailable")));
    m_a.model->syncDatabaseWithBackoff();
    Clock::advance(1000);
    ASSERT_TRUE(waitUntil([&] { return countOf(*m_a.log, failed) == 1; }));
    // Another domain's error is stored as code 1 with it underneath.
    EXPECT_EQ(m_a.model->lastSyncError(), SyncNames::ErrorCode::Transient);
    EXPECT_EQ(m_a.model->lastSyncErrorInfo(),
              QStringLiteral("Error Domain=sync_error Code=1 UnderlyingError={Error Domain=http_error Code=503 "
                             "\"Service Unavailable\"}"));
    // The time of the last attempt is recorded for a failure too, but the completion time needs a
    // success.
    EXPECT_TRUE(m_a.model->lastSyncTime());
    EXPECT_FALSE(m_a.model->lastSyncCompletion());

    // The second wait of the backoff schedule, 2000 ms after the first run's 1000.
    Clock::advance(2000);
    ASSERT_TRUE(waitUntil([&] { return countOf(*m_a.log, completed) == 1; }));
    settle();
    EXPECT_EQ(m_a.model->lastSyncError(), 0);
    EXPECT_FALSE(m_a.model->lastSyncErrorInfo());
    EXPECT_EQ(m_a.model->lastSyncCompletion()->toMSecsSinceEpoch(), Clock::nowMs());
    EXPECT_TRUE(cloudRevision(m_a));
}

TEST_F(SyncTest, WithoutANetworkOrASignedInAccountNothingHappens) {
    open(m_a);
    open(m_b, password, false);
    Reachability::setOverride(false);
    sync(m_a);
    // Restored before B's turn, so that the missing account is the only thing that can stop B.
    Reachability::setOverride(true);
    sync(m_b);
    use(m_a);
    m_a.model->cloud()->setState(Cloud::AuthenticationError);
    spinEventLoop(20);
    // The state change publishes an update of its own. Clearing it also wipes what the offline
    // attempt might have logged, so the check of lastSyncTime() below covers that attempt.
    m_a.log->clear();
    sync(m_a);

    for (Device *device : {&m_a, &m_b}) {
        EXPECT_TRUE(device->log->names().isEmpty()) << device->log->names().join(u',').toStdString();
        EXPECT_FALSE(device->model->lastSyncTime());
        EXPECT_EQ(device->model->syncState(), 0);
    }
    EXPECT_FALSE(cloudRevision(m_a));
}

TEST_F(SyncTest, TheFirstSynchronisationToStartDropsTheOnesStillWaiting) {
    open(m_a);
    m_a.model->syncDatabaseAfterDelay();
    Clock::advance(30000);
    // The first request is due at 60 s, and this one, made at 30 s, at 90 s. The next advance
    // reaches 60 s, where the first starts and removes the second. The final advance to 120 s
    // passes 90 s, and the start count must still be 1.
    m_a.model->syncDatabaseAfterDelay();
    Clock::advance(30000);
    ASSERT_TRUE(waitUntil([&] { return countOf(*m_a.log, completed) == 1; }));
    settle();
    EXPECT_FALSE(DatabaseService::instance().hasTasks());
    Clock::advance(60000);
    spinEventLoop(50);
    EXPECT_EQ(countOf(*m_a.log, started), 1);
}

TEST_F(SyncTest, TasksCarryTheSyncCodeAndTheirDelays) {
    // The tasks are only constructed, not queued, so their values can be read without anything
    // running.
    DelayedSyncTask delayed(databaseName, std::nullopt);
    BackoffSyncTask backoff(databaseName, QStringLiteral("old"));
    EXPECT_EQ(delayed.what(), Storage::TaskCode::Sync);
    EXPECT_EQ(backoff.what(), Storage::TaskCode::Sync);
    EXPECT_EQ(delayed.delay(), 60000.0);
    EXPECT_EQ(delayed.attemptCount(), 2);
    EXPECT_EQ(backoff.delay(), 1000.0);
    EXPECT_EQ(backoff.attemptCount(), 5);
    EXPECT_EQ(backoff.cloudPassword(), QStringLiteral("old"));
}

TEST_F(SyncTest, TheCloudPasswordSurvivesFailuresAndIsClearedBySuccess) {
    open(m_a);
    driver(m_a).setPrepareError(SyncError::error(SyncNames::ErrorCode::Transient, QStringLiteral("offline")));
    // Stores the password and starts a synchronisation by itself, which is why no sync() follows.
    // Its failure is not retried, or settle() would not finish.
    m_a.model->changeCloudPassword(QStringLiteral("previous"));
    settle();
    EXPECT_EQ(m_a.model->lastSyncError(), SyncNames::ErrorCode::Transient);
    EXPECT_EQ(m_a.model->cloudPassword(), QStringLiteral("previous"));

    driver(m_a).setPrepareError(std::nullopt);
    sync(m_a);
    EXPECT_EQ(m_a.model->lastSyncError(), 0);
    EXPECT_FALSE(m_a.model->cloudPassword());
}
