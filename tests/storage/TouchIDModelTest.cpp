/*
 * Drives TouchIDModel with a scripted sensor and a keychain that counts reads. A request goes in
 * through authenticate; the fake sensor made by the factory parks the model's reply until the test
 * answers it or the model invalidates it. That reply arrives from another thread, and the handler
 * fills an Outcome once the event loop has run and the test clock has moved 100 ms. The model is a
 * singleton, so TearDown has to leave no factory or running check behind for the next test.
 */
#include "AppStateFixture.h"

#include "platform/BiometricAuth.h"
#include "storage/TouchIDModel.h"

#include <thread>

namespace {

// A sensor whose availability and answer the test sets; it replies from a thread of its own, as
// the system does.
class FakeBiometricAuth : public BiometricAuth {
public:
    // Shared by the fixture and the sensors its factory makes, so a test can change the answers
    // without holding the sensor that the model uses.
    struct Script {
        bool available = true;
        bool succeed = true;
        int created = 0;
        int evaluations = 0;
        // Evaluations wait for the test to answer them.
        QList<std::pair<std::shared_ptr<FakeBiometricAuth>, Reply>> pending;
        std::mutex mutex;
    };

    explicit FakeBiometricAuth(std::shared_ptr<Script> script) : m_script(std::move(script)) {}

    bool canEvaluatePolicy(Error *) override { return m_script->available; }
    // Nothing is answered here: the model stays in its authenticating state until answer or
    // invalidate takes the stored reply.
    void evaluatePolicy(const QString &, Reply reply) override {
        std::lock_guard lock(m_script->mutex);
        ++m_script->evaluations;
        m_reply = std::move(reply);
    }
    void invalidate() override { answer(false); }

    // The owner touches the sensor (or the check is cancelled): reply from another thread.
    void answer(bool success) {
        Reply reply;
        {
            // The lock covers the exchange and not the call, because a reply that came back into
            // this object would deadlock on the non-recursive mutex. Leaving an empty Reply behind
            // means a second answer, or an invalidate after an answer, does nothing.
            std::lock_guard lock(m_script->mutex);
            reply = std::exchange(m_reply, Reply());
        }
        if (!reply)
            return;
        // Joining makes the reply complete before answer returns, yet it still runs off the test's
        // thread. A reply that waited for the test's thread would hang here.
        std::thread([reply, success] {
            reply(success, success ? Error() : Error(errorDomain, -2, QStringLiteral("Cancelled by the user")));
        }).join();
    }

private:
    std::shared_ptr<Script> m_script;
    Reply m_reply;
};

// Counts every keychain access.
class CountingKeychain : public MemoryKeychainStore {
public:
    Result read(const QString &service, const QString &account) override {
        // Counted before the lookup, so a read that finds no password counts too.
        ++m_reads;
        return MemoryKeychainStore::read(service, account);
    }
    int m_reads = 0;
};

} // namespace

class TouchIDModelTest : public AppStateTest {
protected:
    void SetUp() override {
        // Assigned before the base SetUp, so that whatever the base does with m_keychain already
        // goes to the counting store.
        m_keychain = m_countingKeychain;
        AppStateTest::SetUp();
        BiometricAuth::setFactory([this] {
            std::lock_guard lock(m_script->mutex);
            ++m_script->created;
            // m_last follows the newest sensor, so a test must answer it before another one is
            // created.
            m_last = std::make_shared<FakeBiometricAuth>(m_script);
            return m_last;
        });
    }

    void TearDown() override {
        // The factory captures this fixture and must go before the fixture does. The cancel then
        // ends a check that a test left open, and the spin lets queued work run while the fixture
        // still exists.
        BiometricAuth::setFactory({});
        TouchIDModel::instance().cancelAuthentication();
        spinEventLoop(10);
        AppStateTest::TearDown();
    }

    // Runs authenticateDatabase and collects what reaches the handler.
    struct Outcome {
        // Needed besides the two values, since a handler can be called with neither a password nor
        // an error.
        int calls = 0;
        std::optional<QString> password;
        std::optional<Error> error;
    };
    void authenticate(const std::shared_ptr<LocalModel> &database, Outcome &outcome) {
        TouchIDModel::instance().authenticateDatabase(database, nullptr,
                                                      [&outcome](const auto &given, const auto &error) {
                                                          ++outcome.calls;
                                                          outcome.password = given;
                                                          outcome.error = error;
                                                      });
    }
    // The handler comes 100 ms after the reply.
    static void letReplyArrive() {
        // The reply has to be taken in before the clock moves, because the 100 ms count from its
        // arrival.
        spinEventLoop(10);
        Clock::advance(100);
        spinEventLoop(20);
    }

    std::shared_ptr<CountingKeychain> m_countingKeychain = std::make_shared<CountingKeychain>();
    std::shared_ptr<FakeBiometricAuth::Script> m_script = std::make_shared<FakeBiometricAuth::Script>();
    std::shared_ptr<FakeBiometricAuth> m_last;
};

TEST_F(TouchIDModelTest, OnLinuxBiometricsAreUnavailableSoNoDatabaseOpensWithThem) {
    BiometricAuth::setFactory({});
    const auto main = createMain();
    EXPECT_FALSE(TouchIDModel::isAvailable());
    EXPECT_FALSE(TouchIDModel::canAuthenticateDatabase(*main, true));

    Outcome outcome;
    authenticate(main, outcome);
    // Even without a sensor the request counts as running until its failure has been delivered
    // through the same delayed path.
    EXPECT_TRUE(TouchIDModel::instance().isAuthenticating());
    letReplyArrive();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.password, std::nullopt);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, BiometricAuth::errorDomain);
    EXPECT_FALSE(TouchIDModel::instance().isAuthenticating());
}

TEST_F(TouchIDModelTest, WhetherADatabaseCanOpenDependsOnTheSettingLoadStateAndKeychain) {
    const auto main = createMain();
    const int readsBefore = m_countingKeychain->m_reads;
    EXPECT_FALSE(TouchIDModel::canAuthenticateDatabase(*main, false));
    EXPECT_TRUE(TouchIDModel::canAuthenticateDatabase(*main, true));
    // A loaded database does not consult the keychain.
    EXPECT_EQ(m_countingKeychain->m_reads, readsBefore);

    // From here on the keychain is the source of the password, so removing it there turns the
    // answer to false.
    main->unloadDatabase();
    EXPECT_TRUE(TouchIDModel::canAuthenticateDatabase(*main, true));
    main->savePassword(std::nullopt);
    EXPECT_FALSE(TouchIDModel::canAuthenticateDatabase(*main, true));

    m_script->available = false;
    // The password is put back so that the missing sensor is the sole reason for the refusal.
    main->savePassword(password);
    EXPECT_FALSE(TouchIDModel::canAuthenticateDatabase(*main, true));
}

TEST_F(TouchIDModelTest, ASuccessfulCheckHandsOverThePasswordAndASecondRequestMeanwhileIsIgnored) {
    const auto main = createMain();
    const int readsBefore = m_countingKeychain->m_reads;
    Outcome first;
    Outcome second;
    authenticate(main, first);
    // The second request is dropped, not queued: its handler is never called, and no second
    // evaluation starts.
    authenticate(main, second);
    EXPECT_EQ(m_script->evaluations, 1);
    EXPECT_TRUE(TouchIDModel::instance().isAuthenticating());

    m_last->answer(true);
    spinEventLoop(20);
    EXPECT_EQ(first.calls, 0); // not before 100 ms have passed
    Clock::advance(99);
    spinEventLoop(20);
    EXPECT_EQ(first.calls, 0);
    Clock::advance(1);
    ASSERT_TRUE(waitUntil([&] { return first.calls == 1; }));
    EXPECT_EQ(first.password, password);
    EXPECT_EQ(first.error, std::nullopt);
    // The loaded database supplies its own password, without a keychain read.
    EXPECT_EQ(m_countingKeychain->m_reads, readsBefore);
    EXPECT_EQ(second.calls, 0);
    EXPECT_FALSE(TouchIDModel::instance().isAuthenticating());
}

TEST_F(TouchIDModelTest, AnUnloadedDatabaseGetsTheKeychainPasswordOrNone) {
    const auto main = createMain();
    main->unloadDatabase();
    Outcome outcome;
    authenticate(main, outcome);
    m_last->answer(true);
    letReplyArrive();
    EXPECT_EQ(outcome.password, password);

    main->savePassword(std::nullopt);
    Outcome missing;
    authenticate(main, missing);
    m_last->answer(true);
    letReplyArrive();
    EXPECT_EQ(missing.calls, 1);
    EXPECT_EQ(missing.password, std::nullopt);
    // A successful check without a stored password is no error, so a caller must expect both
    // values to be empty.
    EXPECT_EQ(missing.error, std::nullopt);
}

TEST_F(TouchIDModelTest, ACancelledCheckStillEndsWithTheHandlerAndNoPassword) {
    const auto main = createMain();
    Outcome outcome;
    authenticate(main, outcome);
    TouchIDModel::instance().cancelAuthentication();
    // The state ends at once, while the handler still comes after the delay, carrying the error
    // the sensor gave when it was invalidated.
    EXPECT_FALSE(TouchIDModel::instance().isAuthenticating());
    letReplyArrive();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.password, std::nullopt);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->description, QStringLiteral("Cancelled by the user"));
}
