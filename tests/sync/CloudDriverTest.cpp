/*
 * Checks how a cloud file operation ends when the provider answers, throws or stays silent, using
 * a driver whose request is a function set by the test. An operation starts on a queue away from
 * the main thread, reaches the driver through the Cloud object and waits there for its CloudCall
 * to end. The tests compare the returned value, the error code and the cloud's state, with a
 * manual clock for the time-out. The last test uses CloudCall alone and checks that an ended call
 * lets go of its cancel handler.
 */
#include "CloudTestFixture.h"

#include "platform/Clock.h"
#include "sync/SyncError.h"

#include <stdexcept>
#include <type_traits>

namespace {

// A driver whose provider request is whatever the test says.
class ScriptedDriver : public CloudDriver {
public:
    using CloudDriver::CloudDriver;

    // Must be set before an operation that asks for a revision. It receives the call it has to
    // end, now or later.
    std::function<void(const CloudCall &)> m_request;

    std::optional<QString> fileRevision(const QString &, Error *error) override {
        // An invalid QVariant stands for no answer and becomes nullopt; the reason is then in
        // error.
        const QVariant answer = performAsyncCallWithBlock(m_request, error);
        return answer.isValid() ? std::optional<QString>(answer.toString()) : std::nullopt;
    }
    // A driver whose own code throws while it handles an answer.
    std::optional<QByteArray> downloadFile(const QString &, Error *) override {
        // Thrown outside performAsyncCallWithBlock, unlike an exception from m_request, so the two
        // tests on exceptions expect different error codes.
        throw std::runtime_error("bad answer");
    }
    // Not part of any script here: a failure, never a silent "nothing".
    std::optional<QString> overwriteFile(const QString &, const QByteArray &, Error *error) override {
        setError(error, unscripted());
        return std::nullopt;
    }
    std::optional<QStringList> listDatabases(Error *error) override {
        setError(error, unscripted());
        return std::nullopt;
    }
    bool deleteFile(const QString &, Error *error) override {
        setError(error, unscripted());
        return false;
    }

private:
    static Error unscripted() {
        return SyncError::error(SyncNames::ErrorCode::Transient, QStringLiteral("unscripted"));
    }
};

class CloudDriverTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        // Plugged in before the cloud is made, so that the cloud gets this driver; the cast below
        // proves that it did.
        CloudDriverRegistry::plug(SyncNames::Kind::msgraph,
                                  [](Cloud &target) { return std::make_unique<ScriptedDriver>(target); });
        m_cloud = makeCloud(SyncNames::Kind::msgraph);
        m_driver = dynamic_cast<ScriptedDriver *>(m_cloud->driver());
        ASSERT_NE(m_driver, nullptr);
    }

    std::optional<QString> revision(Error *error) {
        // File operations are refused on the main thread, where the test body runs, so they go
        // through the queue.
        return onQueue([&] { return m_cloud->fileRevision(QStringLiteral("Kestrova.db"), error); });
    }

    std::shared_ptr<Cloud> m_cloud;
    ScriptedDriver *m_driver = nullptr;
};

} // namespace

TEST_F(CloudDriverTest, AnswerArrivingInsideTheMainQueueStepStillReleasesTheTask) {
    m_driver->m_request = [](const CloudCall &call) { call.complete(QStringLiteral("rev-1")); };
    Error error;
    EXPECT_EQ(revision(&error), QStringLiteral("rev-1"));
    EXPECT_TRUE(error.isNull());

    // Or from another thread, later.
    DispatchQueue provider(QStringLiteral("provider"));
    m_driver->m_request = [&provider](const CloudCall &call) {
        // The call is captured by value, because the request function has returned by the time the
        // answer is sent.
        provider.asyncAfter(5, [call] { call.complete(QStringLiteral("rev-2")); });
    };
    EXPECT_EQ(revision(&error), QStringLiteral("rev-2"));
}

TEST_F(CloudDriverTest, ProviderRequestThatThrowsEndsWithCodeTwo) {
    m_driver->m_request = [](const CloudCall &) { throw std::runtime_error("client not built"); };
    Error error;
    EXPECT_FALSE(revision(&error).has_value());
    EXPECT_TRUE(SyncError::isSyncError(error, 2));
    EXPECT_EQ(error.description, QStringLiteral("Exception: client not built"));
    // A request that throws changes the cloud's state; the exception in the next test leaves it
    // Authenticated.
    EXPECT_EQ(m_cloud->state(), Cloud::AuthenticationError);
}

TEST_F(CloudDriverTest, ExceptionInsideAFileOperationEndsWithCodeOne) {
    Error error;
    EXPECT_FALSE(onQueue([&] { return m_cloud->downloadFile(QStringLiteral("Kestrova.db"), &error); }).has_value());
    EXPECT_TRUE(SyncError::isSyncError(error, 1));
    EXPECT_EQ(error.description, QStringLiteral("bad answer"));
    EXPECT_EQ(m_cloud->state(), Cloud::Authenticated);
}

TEST_F(CloudDriverTest, RequestThatNeverAnswersTimesOutAndFreesTheQueue) {
    Clock::setManual(1'000'000);
    m_driver->setRequestTimeoutMs(30'000);
    std::optional<CloudCall> stuck;
    bool cancelled = false;
    m_driver->m_request = [&](const CloudCall &call) {
        // A copy kept beyond the request, so that the test can answer it after the time-out.
        stuck = call;
        call.setCancelHandler([&] { cancelled = true; });
    };
    Error error;
    std::optional<CloudCall> next;
    const QueueDrain drain{*this};
    auto pending = startOnQueue([&] { return m_cloud->fileRevision(QStringLiteral("Kestrova.db"), &error); });
    // The request must be under way before the clock moves.
    ASSERT_TRUE(waitUntil([&] { return stuck.has_value(); }));
    Clock::advance(29'999);
    // Gives an early time-out the chance to show itself; without these turns of the loop the next
    // check would prove little.
    spinEventLoop(30);
    EXPECT_FALSE(isReady(pending));

    // 29,999 + 1 reaches the limit of 30,000 ms exactly, so the time-out is due at the limit and
    // not after it.
    Clock::advance(1);
    ASSERT_TRUE(waitUntil([&] { return isReady(pending); }));
    EXPECT_FALSE(pending.get().has_value());
    EXPECT_TRUE(SyncError::isSyncError(error, 1));
    EXPECT_EQ(error.description, QStringLiteral("Request timed out"));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(m_cloud->state(), Cloud::Authenticated);

    // The late answer of the abandoned request cannot complete the next one.
    m_driver->m_request = [&](const CloudCall &call) { next = call; };
    auto second = startOnQueue([&] { return m_cloud->fileRevision(QStringLiteral("Kestrova.db"), &error); });
    ASSERT_TRUE(waitUntil([&] { return next.has_value(); }));
    // complete() returns false for a call that has already ended, and the second operation must
    // still be waiting afterwards.
    EXPECT_FALSE(stuck->complete(QStringLiteral("stale")));
    spinEventLoop(20);
    EXPECT_FALSE(isReady(second));
    next->complete(QStringLiteral("fresh"));
    ASSERT_TRUE(waitUntil([&] { return isReady(second); }));
    EXPECT_EQ(second.get(), QStringLiteral("fresh"));
    EXPECT_TRUE(error.isNull());
}

TEST_F(CloudDriverTest, FileOperationOnTheMainThreadIsRefused) {
    bool started = false;
    m_driver->m_request = [&](const CloudCall &call) {
        started = true;
        call.complete(QStringLiteral("rev"));
    };
    Error error;
    // Called directly, not through onQueue, to be on the main thread.
    EXPECT_FALSE(m_cloud->fileRevision(QStringLiteral("Kestrova.db"), &error).has_value());
    EXPECT_TRUE(SyncError::isSyncError(error, 1));
    EXPECT_EQ(error.description, SyncNames::calledOnMainThread);
    // A request posted to the main loop would run here, so the flag shows that none was posted.
    spinEventLoop(20);
    EXPECT_FALSE(started);
}

// The file operations have no base answer; the rest of the interface has harmless defaults.
static_assert(std::is_abstract_v<CloudDriver>);

// ScriptedDriver overrides neither prepare() nor userInfo(), so the answers come from the base
// class.
TEST_F(CloudDriverTest, BaseDefaultsAreReadyWithoutUserInformation) {
    Error error;
    EXPECT_TRUE(m_driver->prepare(&error));
    EXPECT_FALSE(m_driver->userInfo().has_value());
    EXPECT_TRUE(error.isNull());
}

TEST(CloudCallTest, AnEndedCallReleasesItsCancelHandlerAndWhatItHolds) {
    // The handler holds work whose completion holds the call: a cycle until the call ends.
    enum class End { Complete, Fail, Cancel, HandlerAfterEnd };
    for (End end : {End::Complete, End::Fail, End::Cancel, End::HandlerAfterEnd}) {
        auto work = std::make_shared<int>(0);
        // Watches the work without keeping it alive.
        const std::weak_ptr<int> watched = work;
        {
            CloudCall call;
            int runs = 0;
            // The handler holds a copy of the call and of the work, so a call that kept its
            // handler would keep both alive.
            const auto handler = [call, work, &runs] { ++runs; };
            if (end != End::HandlerAfterEnd)
                call.setCancelHandler(handler);
            // Drops the test's own reference; from here only handlers hold the work.
            work.reset();
            switch (end) {
            case End::Complete:
                EXPECT_TRUE(call.complete(QStringLiteral("done")));
                break;
            case End::Fail:
            case End::HandlerAfterEnd:
                EXPECT_TRUE(call.fail(SyncError::error(2, QStringLiteral("failed"))));
                break;
            case End::Cancel:
                call.cancel(SyncError::error(1, QStringLiteral("cancelled")));
                break;
            }
            // A handler set after the end must be neither run nor kept.
            if (end == End::HandlerAfterEnd)
                call.setCancelHandler(handler);
            // Cancelling an ended call must not run the handler: the count stays 1 after an
            // earlier cancel and 0 in the other cases.
            call.cancel(SyncError::error(1, QStringLiteral("late")));
            EXPECT_EQ(runs, end == End::Cancel ? 1 : 0) << int(end);
        }
        // Checked outside the block, since the local handler and call also hold references until
        // it closes.
        EXPECT_TRUE(watched.expired()) << int(end);
    }
}
