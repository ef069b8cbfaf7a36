#include "SyncTestFixture.h"

#include "exchange/ExportImportModel.h"
#include "platform/UserDefaults.h"
#include "sync/CloudFactory.h"
#include "sync/SyncModelProxy.h"

namespace {

const QString cloudUpdate = QStringLiteral("cloud_update");

} // namespace

TEST_F(SyncTest, ANewModelHasNoCloudAndSwitchingKindsForgetsTheOldAccount) {
    use(a);
    a.model = std::make_shared<SyncModel>(QStringLiteral("KestrovaWork.db"));
    EXPECT_EQ(a.model->cloudName(), SyncNames::Kind::none);
    EXPECT_EQ(a.model->cloud()->name(), SyncNames::Kind::none);
    EXPECT_FALSE(a.model->hasSyncError());
    EXPECT_FALSE(a.model->canSync());
    a.model->addObserver(a.log, &UpdateLog::record);

    a.model->setCloudWithName(SyncNames::Kind::gdrive);
    const std::shared_ptr<Cloud> gdrive = a.model->cloud();
    EXPECT_TRUE(a.model->hasSyncError()); // a kind, but never signed in
    gdrive->setState(Cloud::Authenticated);
    gdrive->setUserName(QStringLiteral("Ann"));
    gdrive->setCloudFileRevision(QStringLiteral("r1"));
    gdrive->setLocalFileRevision(QStringLiteral("l1"));
    a.model->syncDatabaseDidFailWithError(SyncError::error(SyncNames::ErrorCode::Transient, QStringLiteral("x")));
    spinEventLoop(30);
    a.log->clear();

    a.model->setCloudWithName(SyncNames::Kind::gdrive);
    spinEventLoop(30);
    EXPECT_TRUE(a.log->names().isEmpty());
    EXPECT_EQ(a.model->cloud(), gdrive);

    a.model->setCloudWithName(kind);
    spinEventLoop(30);
    const DatabaseConfig &config = *a.model->config();
    EXPECT_EQ(config.intValueForKey(QStringLiteral("cloud_state"), -1), 0);
    EXPECT_FALSE(config.stringValueForKey(QStringLiteral("cloud_user_name")));
    EXPECT_FALSE(config.stringValueForKey(QStringLiteral("cloud_file_revision")));
    EXPECT_FALSE(config.stringValueForKey(QStringLiteral("local_file_revision")));
    EXPECT_EQ(a.model->lastSyncError(), 0);
    EXPECT_FALSE(a.model->lastSyncTime());
    EXPECT_FALSE(a.model->lastSyncErrorInfo());
    EXPECT_EQ(config.stringValueForKey(QStringLiteral("cloud_setting")), kind);
    EXPECT_EQ(a.model->cloud()->name(), kind);
    EXPECT_EQ(a.log->names().count(cloudUpdate), 1);

    // The replaced account's reports are ignored; the current one's are published.
    a.log->clear();
    gdrive->setState(Cloud::AuthenticationError);
    spinEventLoop(30);
    EXPECT_TRUE(a.log->names().isEmpty());
    a.model->cloud()->setState(Cloud::Authenticated);
    spinEventLoop(30);
    EXPECT_EQ(a.log->names(), QStringList{QStringLiteral("cloud_state_update")});

    a.model->reset();
    EXPECT_EQ(a.model->cloud()->name(), SyncNames::Kind::none);
    EXPECT_EQ(a.model->cloudName(), SyncNames::Kind::none);
}

TEST_F(SyncTest, SyncErrorStatesAndTexts) {
    open(a);
    EXPECT_FALSE(a.model->hasSyncError());
    EXPECT_TRUE(a.model->canSync());
    a.model->syncDatabaseDidStart();
    EXPECT_TRUE(a.model->isSyncing());
    a.model->syncDatabaseDidFailWithError(SyncError::error(SyncNames::ErrorCode::NoCloudCopy, QString()));
    EXPECT_FALSE(a.model->isSyncing());
    EXPECT_TRUE(a.model->hasSyncError());
    a.model->setSyncState(1);
    EXPECT_FALSE(a.model->hasSyncError()); // not while a task runs
    a.model->setSyncState(0);

    EXPECT_EQ(SyncModel::syncErrorText(1), Strings::localized(QStringLiteral("sync_error")));
    EXPECT_EQ(SyncModel::syncErrorText(7), Strings::localized(QStringLiteral("sync_error")));
    EXPECT_EQ(SyncModel::syncErrorText(2), Strings::localized(QStringLiteral("authentication_error")));
    EXPECT_EQ(a.model->syncErrorText(), Strings::localized(QStringLiteral("database_not_fond_error")));
    EXPECT_EQ(SyncModel::errorString(3), QStringLiteral("Passwords mismatch"));
    EXPECT_EQ(SyncModel::errorString(1), QStringLiteral("Unknown error"));
    EXPECT_EQ(SyncModel::cloudSyncUpdates().size(), 6);
    spinEventLoop(30);
    EXPECT_EQ(a.log->names(),
              (QStringList{QStringLiteral("sync_database_start"), QStringLiteral("sync_database_fail")}));
}

TEST_F(SyncTest, OutOfSyncWarningCountsWholeDaysSinceTheLastSuccess) {
    open(a);
    EXPECT_FALSE(a.model->shouldWarnOutOfSync());
    a.model->syncDatabaseDidFailWithError(SyncError::error(1, QString()));
    EXPECT_FALSE(a.model->shouldWarnOutOfSync()); // never succeeded

    a.model->syncDatabaseDidComplete();
    const struct {
        qint64 sinceSuccessMs;
        bool failed;
        bool warns;
    } cases[] = {{3 * dayMs, false, false},
                 {3 * dayMs - 3600 * 1000, true, false},
                 {3 * dayMs, true, true},
                 {10 * dayMs, true, true}};
    for (const auto &c : cases) {
        a.model->setLastSyncCompletion(QDateTime::fromMSecsSinceEpoch(Clock::nowMs() - c.sinceSuccessMs, Qt::UTC));
        a.model->setLastSyncError(c.failed ? 1 : 0);
        EXPECT_EQ(a.model->shouldWarnOutOfSync(), c.warns) << c.sinceSuccessMs << " " << c.failed;
    }
}

TEST_F(SyncTest, TheMainDatabaseTakesOverTheSettingsOfTheOldLayout) {
    UserDefaults &defaults = UserDefaults::standard();
    const QDateTime completion = QDateTime::fromMSecsSinceEpoch(startMs - dayMs, Qt::UTC);
    defaults.setObject(QStringLiteral("cloud"), kind);
    defaults.setInteger(QStringLiteral("last_sync_error"), 3);
    defaults.setObject(QStringLiteral("last_sync_error_info"), QStringLiteral("mismatch"));
    defaults.setObject(QStringLiteral("last_sync_completion"), completion);

    use(a);
    auto extra = std::make_shared<SyncModel>(QStringLiteral("KestrovaOther.db"));
    EXPECT_EQ(extra->cloudName(), SyncNames::Kind::none);
    auto main = std::make_shared<SyncModel>(QStringLiteral("Kestrova.db"));
    EXPECT_EQ(main->cloudName(), kind);
    EXPECT_EQ(main->cloud()->name(), kind);
    EXPECT_EQ(main->lastSyncError(), 3);
    EXPECT_EQ(main->lastSyncErrorInfo(), QStringLiteral("mismatch"));
    EXPECT_EQ(main->lastSyncCompletion(), completion);
    EXPECT_FALSE(defaults.hasStoredObject(QStringLiteral("cloud")));

    // Once the configuration names a kind, the defaults are not read again.
    defaults.setObject(QStringLiteral("cloud"), SyncNames::Kind::gdrive);
    auto again = std::make_shared<SyncModel>(QStringLiteral("Kestrova.db"));
    EXPECT_EQ(again->cloudName(), kind);
    for (const QString &key : {QStringLiteral("cloud"), QStringLiteral("last_sync_error"),
                               QStringLiteral("last_sync_error_info"), QStringLiteral("last_sync_completion")})
        defaults.removeObject(key);
}

TEST_F(SyncTest, TheProxyRepublishesTheSyncUpdatesOfItsModel) {
    open(a);
    auto proxy = std::make_shared<SyncModelProxy>();
    proxy->setModel(a.model, false);
    auto log = std::make_shared<UpdateLog>();
    proxy->addObserver(log, &UpdateLog::record);

    sync(a);
    use(a);
    a.model->setCloudWithName(SyncNames::Kind::none);
    expectUpdates(*log, {QStringLiteral("sync_database_start"), QStringLiteral("sync_database_completion"),
                         QStringLiteral("cloud_state_update"), QStringLiteral("cloud_update")});
    // The layer below sees the synchronisation layer through its hooks.
    std::shared_ptr<ExportImportModel> lower = a.model;
    EXPECT_FALSE(lower->canSync());
}
