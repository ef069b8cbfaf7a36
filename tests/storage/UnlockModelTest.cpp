/*
 * Checks what happens around unlocking: counting wrong passwords up to the erase, fast unlock by
 * four symbols, the period after which the full password is due, and the work that follows an
 * unlock or login. The models are singletons, so the fixture attaches its observer and its
 * termination counter in SetUp and detaches both in TearDown. Time passes when a test advances
 * Clock, and effects that are queued are awaited with waitUntil. Where nothing should happen, the
 * tests spin the event loop first, to give an unwanted effect time to show.
 */
#include "AppStateFixture.h"

#include "foundation/LogModel.h"
#include "platform/Reachability.h"
#include "storage/EraseDataModel.h"
#include "storage/FastUnlockUtils.h"
#include "storage/UnlockModel.h"
#include "support/FolderCloudDriver.h"
#include "sync/Cloud.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/EntryStateModel.h"
#include "sync/SyncNames.h"

class UnlockModelTest : public AppStateTest {
protected:
    void SetUp() override {
        AppStateTest::SetUp();
        // Erasing asks for termination through this seam; here the request is merely counted, so
        // the test can go on and check the result.
        EraseDataModel::terminateRequestSeam.plug([this] { ++m_terminateRequests; });
        UnlockModel::instance().addObserver(m_log, &UpdateLog::record);
    }

    void TearDown() override {
        UnlockModel::instance().removeObserver(m_log);
        EraseDataModel::terminateRequestSeam.plug({});
        AppStateTest::TearDown();
    }

    static UnlockModel &unlock() { return UnlockModel::instance(); }

    int m_terminateRequests = 0;
    std::shared_ptr<UpdateLog> m_log = std::make_shared<UpdateLog>();
};

TEST_F(UnlockModelTest, WrongPasswordsCountAndPassingTheLimitErasesEverything) {
    createMain();
    // Unlimited: the count grows, nothing is erased.
    settings().setPasswordAttempts(0);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(unlock().wrongPasswordDidAttempt());
    EXPECT_EQ(unlock().wrongPasswordAttempts(), 8);
    EXPECT_TRUE(DatabaseManager::mainDatabaseExists());

    // A completed unlock clears the count; with a limit of 5 the sixth attempt erases.
    unlock().applicationDidUnlock(false);
    EXPECT_EQ(unlock().wrongPasswordAttempts(), 0);
    settings().setPasswordAttempts(5);
    // The return value tells whether this attempt erased the data. With a limit of 5, counts 1 to
    // 5 return false, and the sixth exceeds the limit and returns true.
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(unlock().wrongPasswordDidAttempt()) << "attempt " << i;
    EXPECT_TRUE(DatabaseManager::mainDatabaseExists());
    EXPECT_TRUE(unlock().wrongPasswordDidAttempt());
    EXPECT_FALSE(DatabaseManager::mainDatabaseExists());
    EXPECT_FALSE(keychainHasPassword());
    EXPECT_EQ(unlock().wrongPasswordAttempts(), 0);
    // The request arrives through the event loop after the erase has returned, so it has to be
    // waited for.
    EXPECT_TRUE(waitUntil([&] { return m_terminateRequests == 1; }));
}

TEST_F(UnlockModelTest, FastUnlockSymbolsByMode) {
    const auto some = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
    struct Case {
        qint64 mode;
        std::optional<QString> password;
        std::optional<QString> symbols;
    };
    // Mode 1 takes the first four units and mode 2 the last four; other modes give none. Exactly
    // four units yield the whole password, and three yield nothing rather than a shorter string.
    const Case cases[] = {
        {1, some("secret"), some("secr")},
        {2, some("secret"), some("cret")},
        {1, some("abcd"), some("abcd")},
        {2, some("abc"), std::nullopt},
        {1, std::nullopt, std::nullopt},
        {0, some("secret"), std::nullopt},
        {3, some("secret"), std::nullopt},
        // UTF-16 units: the last four of "pass😀" are "ss" and the two halves of the emoji.
        {2, QStringLiteral("pass😀"), QStringLiteral("ss😀")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FastUnlockUtils::fastUnlockSymbols(c.mode, c.password), c.symbols) << "mode " << c.mode;
}

TEST_F(UnlockModelTest, FastUnlockChecksTheSymbolsAndOneFailureDisablesItUntilTheNextUnlock) {
    EXPECT_FALSE(unlock().canFastUnlock()); // no main database
    const auto main = createMain();
    settings().setFastUnlock(0);
    EXPECT_FALSE(unlock().canFastUnlock());
    settings().setFastUnlock(2);
    EXPECT_TRUE(unlock().canFastUnlock());
    // Turned on, fast unlock stores the password in the keychain (the setting's update arrives later).
    spinEventLoop(20);
    // "correct horse": the last four.
    EXPECT_EQ(unlock().fastUnlockWithSymbols(QStringLiteral("orse")), password);

    // Unloaded, the keychain's password stands in.
    main->unloadDatabase();
    EXPECT_TRUE(unlock().canFastUnlock());
    EXPECT_EQ(unlock().fastUnlockWithSymbols(QStringLiteral("orse")), password);

    // The comparison is case-sensitive. One mismatch sets a flag that blocks fast unlock although
    // the setting and the password are unchanged, and a completed unlock clears it.
    EXPECT_EQ(unlock().fastUnlockWithSymbols(QStringLiteral("ORSE")), std::nullopt);
    EXPECT_TRUE(unlock().fastUnlockFailed());
    EXPECT_FALSE(unlock().canFastUnlock());
    unlock().applicationDidUnlock(false);
    EXPECT_TRUE(unlock().canFastUnlock());

    // Neither loaded nor in the keychain.
    main->savePassword(std::nullopt);
    // The database is still unloaded from above, so removing the keychain entry takes away the
    // last source.
    EXPECT_FALSE(unlock().canFastUnlock());
}

TEST_F(UnlockModelTest, AThreeCharacterPasswordHasNoSymbolsSoFastUnlockAlwaysFails) {
    const auto main = manager().mainDatabaseModel();
    main->createDatabaseWithPassword(QStringLiteral("abc"));
    finishAllTasks();
    for (const qint64 mode : {1, 2}) {
        settings().setFastUnlock(mode);
        // The first mode leaves the flag set; without this reset the second pass would find it
        // true whatever its own attempt did.
        unlock().setFastUnlockFailed(false);
        // Even the complete password is refused, since there are no symbols to compare it with.
        EXPECT_EQ(unlock().fastUnlockWithSymbols(QStringLiteral("abc")), std::nullopt);
        EXPECT_TRUE(unlock().fastUnlockFailed());
    }
}

TEST_F(UnlockModelTest, ThePasswordIsRequiredOnlyAfterThePeriodHasStrictlyRunOut) {
    settings().setRequirePassword(10);
    EXPECT_FALSE(unlock().shouldRequirePassword()); // the first check starts the period
    EXPECT_EQ(unlock().lastPasswordRequest(), at(Clock::nowMs()));

    // Exactly ten days still lie within the period; one more millisecond ends it.
    Clock::advance(10 * dayMs);
    EXPECT_FALSE(unlock().shouldRequirePassword());
    Clock::advance(1);
    EXPECT_TRUE(unlock().shouldRequirePassword());

    // An unlock after the period starts a new one; an unlock within it does not.
    unlock().applicationDidUnlock(false);
    const auto periodStart = unlock().lastPasswordRequest();
    EXPECT_EQ(periodStart, at(Clock::nowMs()));
    EXPECT_FALSE(unlock().shouldRequirePassword());
    // One day into the new period, an unlock leaves the start where it was, so frequent unlocking
    // cannot keep postponing the password.
    Clock::advance(dayMs);
    unlock().applicationDidUnlock(false);
    EXPECT_EQ(unlock().lastPasswordRequest(), periodStart);

    // A stored 0 reads as 30 days.
    settings().setRequirePassword(0);
    // One day has already passed, so the clock now stands 30 days after periodStart, still inside
    // the period. The next step takes it to 31 days and 1 ms.
    Clock::advance(29 * dayMs);
    EXPECT_FALSE(unlock().shouldRequirePassword());
    Clock::advance(dayMs + 1);
    EXPECT_TRUE(unlock().shouldRequirePassword());
}

TEST_F(UnlockModelTest, AnAnnouncedUnlockClearsTheLogAndMakesTheManagerSyncEveryDatabase) {
    QTemporaryDir store;
    const QString kind = SyncNames::Kind::dropbox;
    FolderCloudDriver::registerForKind(kind, store.path());
    // Makes the sync independent of the network of the machine running the test. The override is
    // process-wide and is lifted at the end.
    Reachability::setOverride(true);
    const auto main = createMain();
    const auto work = createExtra(QStringLiteral("Work"));
    const auto home = createExtra(QStringLiteral("Home"));
    for (const auto &model : {main, work, home}) {
        model->setCloudWithName(kind);
        // The signed-in state is set by hand, so no login has to run before the databases can
        // sync.
        model->cloud()->setState(Cloud::Authenticated);
        model->cloud()->setIsUserInfoUpdated(true);
    }
    finishAllTasks();
    for (const auto &model : {main, work, home})
        ASSERT_EQ(model->lastSyncCompletion(), std::nullopt);

    // Not announced: the bookkeeping is done, nobody synchronises.
    unlock().setWrongPasswordAttempts(3);
    unlock().setFastUnlockFailed(true);
    unlock().applicationDidUnlock(false);
    EXPECT_EQ(unlock().wrongPasswordAttempts(), 0);
    EXPECT_FALSE(unlock().fastUnlockFailed());
    spinEventLoop(50);
    EXPECT_TRUE(m_log->names().isEmpty());
    EXPECT_FALSE(DatabaseService::instance().hasTasks());

    // Fills the log to its maximum length, so that any remainder would show as a run of x. The
    // unlock message has to be written after the clearing, or it would be lost as well.
    LogModel::instance().logMessage(QString(LogModel::maxLength, u'x'));
    unlock().applicationDidUnlock(true);
    EXPECT_FALSE(LogModel::instance().text().contains(u"xxxx"));
    EXPECT_TRUE(LogModel::instance().text().contains(QStringLiteral("Kestrova unlocked")));
    // The update is delivered later, and it is what sets off the syncs. Finishing the tasks before
    // it arrived could find none to wait for.
    ASSERT_TRUE(waitUntil([&] { return m_log->names() == QStringList{Storage::UpdateName::unlock}; }));
    finishAllTasks();
    for (const auto &model : {main, work, home}) {
        EXPECT_NE(model->lastSyncCompletion(), std::nullopt) << model->name().toStdString();
        // The completion time alone would not show that anything was stored; the file in the
        // folder does.
        EXPECT_TRUE(QFile::exists(store.filePath(model->fileName()))) << model->name().toStdString();
    }

    Reachability::setOverride(std::nullopt);
    // The driver points at the temporary folder, which is deleted when the test returns, so it
    // must not stay registered.
    CloudDriverRegistry::plug(kind, {});
}

TEST_F(UnlockModelTest, TheEntryStateOpensTheDefaultDatabaseAndLabelOncePerHour) {
    createMain();
    const auto work = createExtra(QStringLiteral("Work"));
    settings().setDefaultDatabase(QStringLiteral("Work"));
    EXPECT_EQ(EntryStateModel::defaultDatabase(), work);
    EXPECT_TRUE(EntryStateModel::isDefaultDatabase(QStringLiteral("Work")));
    EXPECT_FALSE(EntryStateModel::isDefaultDatabase(QString()));

    // The sidebar's labels, as the label list would answer.
    const QList<qint32> listed{-1, -2, -3, 1500};
    qint32 current = -1;
    EntryStateModel &entry = EntryStateModel::instance();
    // An id that is not listed leaves the current label alone, which is how a deleted label shows
    // itself to the model.
    EntryStateModel::labelListSeam.plug({[&](qint32 id) {
                                             if (listed.contains(id))
                                                 current = id;
                                         },
                                         [&] { return current; }});
    settings().setDefaultLabel(1500);

    // Any earlier login of this process is long past.
    Clock::advance(24 * 3600 * 1000);
    entry.loginDidComplete();
    ASSERT_TRUE(waitUntil([&] { return current == 1500; }));
    EXPECT_EQ(manager().currentDatabaseName(), QStringLiteral("Work"));
    // Asking uses up the answer: the first call after an applied login returns true and the next
    // one false.
    EXPECT_TRUE(entry.shouldAskQuestions());
    EXPECT_FALSE(entry.shouldAskQuestions());

    // 59 minutes later the user's own choice stays.
    manager().setCurrentDatabaseModelWithName(QString());
    // Moves away from the defaults, so that a login which applied them again would be noticed.
    current = -2;
    Clock::advance(59 * 60 * 1000);
    entry.loginDidComplete();
    spinEventLoop(50);
    EXPECT_EQ(manager().currentDatabaseName(), QString());
    EXPECT_EQ(current, -2);
    EXPECT_FALSE(entry.shouldAskQuestions());

    // An hour after that login: applied again. With no default label the last used one counts; a
    // deleted one falls back to all cards.
    settings().setDefaultLabel(0);
    settings().setLastUsedLabel(1234);
    Clock::advance(60 * 60 * 1000);
    entry.loginDidComplete();
    // Label 1234 is not listed, so selecting it leaves -2 in place. Reaching -1 therefore shows
    // that the fallback was really applied.
    ASSERT_TRUE(waitUntil([&] { return current == -1; }));
    EXPECT_EQ(manager().currentDatabaseName(), QStringLiteral("Work"));
    EXPECT_TRUE(entry.shouldAskQuestions());

    // Already current: the label is set at once (on the main queue).
    settings().setLastUsedLabel(-3);
    // Exactly 60 minutes after the previous login is enough, unlike the password period, which has
    // to be exceeded.
    Clock::advance(60 * 60 * 1000);
    entry.loginDidComplete();
    ASSERT_TRUE(waitUntil([&] { return current == -3; }));

    // A default database that is not loaded changes nothing but the questions.
    work->unloadDatabase();
    manager().setCurrentDatabaseModelWithName(QString());
    // A label different from the current -3, so that applying it by mistake would be visible
    // below.
    settings().setLastUsedLabel(-2);
    Clock::advance(60 * 60 * 1000);
    entry.loginDidComplete();
    spinEventLoop(50);
    EXPECT_EQ(manager().currentDatabaseName(), QString());
    EXPECT_EQ(current, -3);
    // The login still counts as a new one, so the questions are due although neither database nor
    // label changed.
    EXPECT_TRUE(entry.shouldAskQuestions());
    // The plugged functions refer to local variables of this test and must be gone before it
    // returns.
    EntryStateModel::labelListSeam.unplug();
}
