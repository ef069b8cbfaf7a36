/*
 * Exercises the synchronisation settings that a SyncModel keeps for its database: the cloud kind,
 * the account and revision values in the configuration, the last error and completion, and the
 * texts and warnings derived from them. Most tests call the model's state methods directly instead
 * of running a task. Updates reach the log through the event loop, so a test spins the loop before
 * it reads or clears the log. use() or open() comes before a model is built, because it points the
 * Documents folder at the device.
 */
#include "SyncTestFixture.h"

#include "exchange/ExportImportModel.h"
#include "platform/UserDefaults.h"
#include "sync/CloudFactory.h"
#include "sync/SyncModelProxy.h"

namespace {

const QString cloudUpdate = QStringLiteral("cloud_update");

} // namespace

TEST_F(SyncTest, ANewModelHasNoCloudAndSwitchingKindsForgetsTheOldAccount) {
    use(m_a);
    // Built directly, because open() would choose a kind and sign in before the defaults could be
    // checked.
    m_a.model = std::make_shared<SyncModel>(QStringLiteral("KestrovaWork.db"));
    EXPECT_EQ(m_a.model->cloudName(), SyncNames::Kind::none);
    EXPECT_EQ(m_a.model->cloud()->name(), SyncNames::Kind::none);
    EXPECT_FALSE(m_a.model->hasSyncError());
    EXPECT_FALSE(m_a.model->canSync());
    m_a.model->addObserver(m_a.log, &UpdateLog::record);

    m_a.model->setCloudWithName(SyncNames::Kind::gdrive);
    // Holding the pointer keeps this Cloud alive after the switch below, so it can still be
    // compared and made to report once it has been replaced.
    const std::shared_ptr<Cloud> gdrive = m_a.model->cloud();
    EXPECT_TRUE(m_a.model->hasSyncError()); // a kind, but never signed in
    gdrive->setState(Cloud::Authenticated);
    gdrive->setUserName(QStringLiteral("Ann"));
    gdrive->setCloudFileRevision(QStringLiteral("r1"));
    gdrive->setLocalFileRevision(QStringLiteral("l1"));
    // Together with the account values above, this gives the switch something to erase: an error
    // code, its text and the time of the attempt.
    m_a.model->syncDatabaseDidFailWithError(SyncError::error(SyncNames::ErrorCode::Transient, QStringLiteral("x")));
    spinEventLoop(30);
    m_a.log->clear();

    // Choosing the kind already in use changes nothing: the same Cloud object stays and no update
    // is published.
    m_a.model->setCloudWithName(SyncNames::Kind::gdrive);
    spinEventLoop(30);
    EXPECT_TRUE(m_a.log->names().isEmpty());
    EXPECT_EQ(m_a.model->cloud(), gdrive);

    m_a.model->setCloudWithName(kind);
    spinEventLoop(30);
    const DatabaseConfig &config = *m_a.model->config();
    // The default of -1 tells a stored 0 from a missing key, so the state must really have been
    // written back as 0.
    EXPECT_EQ(config.intValueForKey(QStringLiteral("cloud_state"), -1), 0);
    EXPECT_FALSE(config.stringValueForKey(QStringLiteral("cloud_user_name")));
    EXPECT_FALSE(config.stringValueForKey(QStringLiteral("cloud_file_revision")));
    EXPECT_FALSE(config.stringValueForKey(QStringLiteral("local_file_revision")));
    EXPECT_EQ(m_a.model->lastSyncError(), 0);
    EXPECT_FALSE(m_a.model->lastSyncTime());
    EXPECT_FALSE(m_a.model->lastSyncErrorInfo());
    EXPECT_EQ(config.stringValueForKey(QStringLiteral("cloud_setting")), kind);
    EXPECT_EQ(m_a.model->cloud()->name(), kind);
    // Counted instead of comparing the whole log, so other updates caused by the switch do not
    // matter here.
    EXPECT_EQ(m_a.log->names().count(cloudUpdate), 1);

    // The replaced account's reports are ignored; the current one's are published.
    m_a.log->clear();
    gdrive->setState(Cloud::AuthenticationError);
    spinEventLoop(30);
    EXPECT_TRUE(m_a.log->names().isEmpty());
    m_a.model->cloud()->setState(Cloud::Authenticated);
    spinEventLoop(30);
    EXPECT_EQ(m_a.log->names(), QStringList{QStringLiteral("cloud_state_update")});

    m_a.model->reset();
    EXPECT_EQ(m_a.model->cloud()->name(), SyncNames::Kind::none);
    EXPECT_EQ(m_a.model->cloudName(), SyncNames::Kind::none);
}

TEST_F(SyncTest, SyncErrorStatesAndTexts) {
    open(m_a);
    EXPECT_FALSE(m_a.model->hasSyncError());
    EXPECT_TRUE(m_a.model->canSync());
    // The start and failure are reported by hand, so the state can be checked between them, which
    // a real task would not allow reliably.
    m_a.model->syncDatabaseDidStart();
    EXPECT_TRUE(m_a.model->isSyncing());
    m_a.model->syncDatabaseDidFailWithError(SyncError::error(SyncNames::ErrorCode::NoCloudCopy, QString()));
    EXPECT_FALSE(m_a.model->isSyncing());
    EXPECT_TRUE(m_a.model->hasSyncError());
    // The state hides the error without erasing it: the code 4 stored above is still there when
    // syncErrorText() reads it further down.
    m_a.model->setSyncState(1);
    EXPECT_FALSE(m_a.model->hasSyncError()); // not while a task runs
    m_a.model->setSyncState(0);

    EXPECT_EQ(SyncModel::syncErrorText(1), Strings::localized(QStringLiteral("sync_error")));
    // A code without a text of its own, such as 7, gets the same general text as code 1.
    EXPECT_EQ(SyncModel::syncErrorText(7), Strings::localized(QStringLiteral("sync_error")));
    EXPECT_EQ(SyncModel::syncErrorText(2), Strings::localized(QStringLiteral("authentication_error")));
    EXPECT_EQ(m_a.model->syncErrorText(), Strings::localized(QStringLiteral("database_not_fond_error")));
    EXPECT_EQ(SyncModel::errorString(3), QStringLiteral("Passwords mismatch"));
    EXPECT_EQ(SyncModel::errorString(1), QStringLiteral("Unknown error"));
    EXPECT_EQ(SyncModel::cloudSyncUpdates().size(), 6);
    spinEventLoop(30);
    // The exact list also shows that the two setSyncState() calls publish nothing.
    EXPECT_EQ(m_a.log->names(),
              (QStringList{QStringLiteral("sync_database_start"), QStringLiteral("sync_database_fail")}));
}

TEST_F(SyncTest, OutOfSyncWarningCountsWholeDaysSinceTheLastSuccess) {
    open(m_a);
    EXPECT_FALSE(m_a.model->shouldWarnOutOfSync());
    // An error alone is not enough: without a completion time there is no day from which to count.
    m_a.model->syncDatabaseDidFailWithError(SyncError::error(1, QString()));
    EXPECT_FALSE(m_a.model->shouldWarnOutOfSync()); // never succeeded

    m_a.model->syncDatabaseDidComplete();
    // A warning needs both a stored error and three whole days since the last success. With an
    // error, 3 days less one hour is 71 hours, which counts as 2 days and stays quiet, while
    // exactly 72 hours warns. Without an error the same 72 hours stay quiet.
    const struct {
        qint64 sinceSuccessMs;
        bool failed;
        bool warns;
    } cases[] = {{3 * dayMs, false, false},
                 {3 * dayMs - 3600 * 1000, true, false},
                 {3 * dayMs, true, true},
                 {10 * dayMs, true, true}};
    for (const auto &c : cases) {
        // The manual clock stands still between this line and the check, so an age of exactly
        // three days cannot drift over or under the limit.
        m_a.model->setLastSyncCompletion(QDateTime::fromMSecsSinceEpoch(Clock::nowMs() - c.sinceSuccessMs, Qt::UTC));
        m_a.model->setLastSyncError(c.failed ? 1 : 0);
        EXPECT_EQ(m_a.model->shouldWarnOutOfSync(), c.warns) << c.sinceSuccessMs << " " << c.failed;
    }
}

TEST_F(SyncTest, TheMainDatabaseTakesOverTheSettingsOfTheOldLayout) {
    UserDefaults &defaults = UserDefaults::standard();
    const QDateTime completion = QDateTime::fromMSecsSinceEpoch(startMs - dayMs, Qt::UTC);
    defaults.setObject(QStringLiteral("cloud"), kind);
    defaults.setInteger(QStringLiteral("last_sync_error"), 3);
    defaults.setObject(QStringLiteral("last_sync_error_info"), QStringLiteral("mismatch"));
    defaults.setObject(QStringLiteral("last_sync_completion"), completion);

    use(m_a);
    // Created before the main model on purpose: a database with another name must neither take the
    // old settings nor use them up, or the main one would find nothing below.
    auto extra = std::make_shared<SyncModel>(QStringLiteral("KestrovaOther.db"));
    EXPECT_EQ(extra->cloudName(), SyncNames::Kind::none);
    auto main = std::make_shared<SyncModel>(QStringLiteral("Kestrova.db"));
    EXPECT_EQ(main->cloudName(), kind);
    EXPECT_EQ(main->cloud()->name(), kind);
    EXPECT_EQ(main->lastSyncError(), 3);
    EXPECT_EQ(main->lastSyncErrorInfo(), QStringLiteral("mismatch"));
    EXPECT_EQ(main->lastSyncCompletion(), completion);
    // The old key is removed once its value has been taken over.
    EXPECT_FALSE(defaults.hasStoredObject(QStringLiteral("cloud")));

    // Once the configuration names a kind, the defaults are not read again.
    defaults.setObject(QStringLiteral("cloud"), SyncNames::Kind::gdrive);
    auto again = std::make_shared<SyncModel>(QStringLiteral("Kestrova.db"));
    EXPECT_EQ(again->cloudName(), kind);
    // The defaults are shared by the whole process, and "cloud" was stored again above, so
    // leftovers would be taken over by a main database created in a later test.
    for (const QString &key : {QStringLiteral("cloud"), QStringLiteral("last_sync_error"),
                               QStringLiteral("last_sync_error_info"), QStringLiteral("last_sync_completion")})
        defaults.removeObject(key);
}

TEST_F(SyncTest, TheProxyRepublishesTheSyncUpdatesOfItsModel) {
    open(m_a);
    auto proxy = std::make_shared<SyncModelProxy>();
    proxy->setModel(m_a.model, false);
    auto log = std::make_shared<UpdateLog>();
    // The log observes the proxy and not the model, so whatever it records has passed through the
    // proxy.
    proxy->addObserver(log, &UpdateLog::record);

    sync(m_a);
    use(m_a);
    // Dropping the kind adds the two cloud updates after the two from the synchronisation; the
    // comparison below also fixes their order.
    m_a.model->setCloudWithName(SyncNames::Kind::none);
    expectUpdates(*log, {QStringLiteral("sync_database_start"), QStringLiteral("sync_database_completion"),
                         QStringLiteral("cloud_state_update"), QStringLiteral("cloud_update")});
    // The layer below sees the synchronisation layer through its hooks.
    std::shared_ptr<ExportImportModel> lower = m_a.model;
    EXPECT_FALSE(lower->canSync());
}
