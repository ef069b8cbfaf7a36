/*
 * Checks the list of databases that ManageDatabasesModel offers for display: names, sizes, load
 * state, cloud state and last synchronisation. The databases are changed through the manager or
 * their own models, and the list follows through updates, so tests let the event loop run before
 * reading it. Entries are snapshots, so a test fetches a new one after a change. A folder-backed
 * cloud driver takes the place of the real service, which lets a synchronisation run without a
 * network.
 */
#include "AppStateFixture.h"

#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "support/FolderCloudDriver.h"
#include "sync/Cloud.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/CloudFactory.h"
#include "sync/ManageDatabasesModel.h"
#include "sync/SyncNames.h"

class ManageDatabasesModelTest : public AppStateTest {
protected:
    void SetUp() override {
        AppStateTest::SetUp();
        ASSERT_TRUE(m_store.isValid());
        // The cloud's content lives in m_store, a temporary folder, for as long as this driver is
        // registered.
        FolderCloudDriver::registerForKind(kind, m_store.path());
        // The list model is a singleton that outlives each test, so TearDown has to take this
        // observer off again.
        model().addObserver(m_log, &UpdateLog::record);
    }

    void TearDown() override {
        model().removeObserver(m_log);
        AppStateTest::TearDown();
        // The registry also outlives the test, and the driver would otherwise point at a folder
        // that is deleted with the fixture.
        CloudDriverRegistry::plug(kind, {});
    }

    static ManageDatabasesModel &model() { return ManageDatabasesModel::instance(); }
    static QString text(const char *key) { return Strings::localized(QString::fromLatin1(key)); }

    // Lets the manager's updates arrive and the list follow them.
    void settle() {
        // Cleared before the loop runs, so the log afterwards holds just what arrived during this
        // wait.
        m_log->clear();
        spinEventLoop(30);
    }

    static inline const QString kind = SyncNames::Kind::dropbox;
    QTemporaryDir m_store;
    std::shared_ptr<UpdateLog> m_log = std::make_shared<UpdateLog>();
};

TEST_F(ManageDatabasesModelTest, WithOnlyTheMainDatabaseTheListHasOneUnloadedEntry) {
    settle();
    ASSERT_EQ(model().databaseCount(), 1);
    EXPECT_EQ(model().extraDatabaseCount(), 0);
    EXPECT_EQ(model().currentDatabase(), model().mainDatabase());
    const auto main = model().mainDatabase();
    EXPECT_TRUE(main->isMainDatabase());
    EXPECT_FALSE(main->isLoaded());
    EXPECT_EQ(main->displayName(), text("main_database_name"));
    EXPECT_EQ(main->databaseState(), text("not_loaded_text"));
    EXPECT_EQ(main->databaseStateColor(), 1);
    EXPECT_EQ(main->summaryState(), text("not_loaded_text"));
    EXPECT_EQ(main->summaryStateColor(), 1);
    // Valid indexes run from 0 to the count less one. With one entry, -1 and 1 are the nearest
    // values outside, and both answer null.
    EXPECT_EQ(model().databaseAtIndex(-1), nullptr);
    EXPECT_EQ(model().databaseAtIndex(1), nullptr);
}

TEST_F(ManageDatabasesModelTest, TheListFollowsTheManagerWithSizeLoadStateCloudStateAndLastSync) {
    const auto main = createMain();
    const auto work = createExtra(QStringLiteral("Work"));
    const auto home = createExtra(QStringLiteral("Home"));
    // The three databases now differ: the main one is loaded without a cloud, Work is loaded and
    // signed in, and Home is not loaded.
    home->unloadDatabase();
    work->setCloudWithName(kind);
    // Signing in is skipped by setting its result directly.
    work->cloud()->setState(Cloud::Authenticated);
    work->cloud()->setUserName(QStringLiteral("Ann"));
    manager().setCurrentDatabaseModelWithName(QStringLiteral("Work"));
    settle();
    ASSERT_TRUE(waitUntil([&] { return model().databaseCount() == 3; }));
    EXPECT_EQ(model().extraDatabaseCount(), 2);
    // Extra databases are counted from 0 without the main one, which holds index 0 of the full
    // list, so extra index 0 is full index 1.
    EXPECT_EQ(model().extraDatabaseAtIndex(0), model().databaseAtIndex(1));
    EXPECT_EQ(model().extraDatabaseAtIndex(1), model().databaseAtIndex(2));
    EXPECT_EQ(model().currentDatabase()->name(), QStringLiteral("Work"));

    // The main database: loaded, no cloud.
    const auto mainEntry = model().mainDatabase();
    EXPECT_TRUE(mainEntry->isLoaded());
    EXPECT_EQ(mainEntry->size(), main->size());
    EXPECT_GT(mainEntry->size(), 0);
    // A loaded database shows its file name and readable size here, where an unloaded one shows
    // the "not loaded" text.
    EXPECT_EQ(mainEntry->databaseState(),
              QStringLiteral("Kestrova.db %1").arg(MiscUtils::readableFileSize(quint64(main->size()))));
    EXPECT_EQ(mainEntry->databaseStateColor(), 0);
    EXPECT_EQ(mainEntry->cloudName(), QStringLiteral("-"));
    EXPECT_EQ(mainEntry->cloudLogo(), QStringLiteral("none_logo"));
    // For a loaded database the summary moves on to the cloud, and having none counts as the
    // warning colour 1 although the load state above is 0.
    EXPECT_EQ(mainEntry->summaryState(), text("sync_disabled_state"));
    EXPECT_EQ(mainEntry->summaryStateColor(), 1);
    EXPECT_EQ(mainEntry->lastSync(), QString());
    EXPECT_FALSE(mainEntry->canSync());

    // Work: signed in and loaded.
    const auto workEntry = model().databaseAtIndex(1);
    ASSERT_EQ(workEntry->name(), QStringLiteral("Work"));
    EXPECT_TRUE(workEntry->canSync());
    EXPECT_EQ(workEntry->cloudName(), work->cloud()->title());
    EXPECT_EQ(workEntry->cloudLogo(), CloudFactory::cloudLogoForName(kind));
    // Once signed in, the cloud's state line is the user's name.
    EXPECT_EQ(workEntry->cloudState(), QStringLiteral("Ann"));
    EXPECT_EQ(workEntry->cloudStateColor(), 0);
    // Loaded, signed in and without a sync error, the summary has nothing to report and names the
    // cloud.
    EXPECT_EQ(workEntry->summaryState(), work->cloud()->title());
    EXPECT_EQ(workEntry->summaryStateColor(), 0);

    // Home: not loaded.
    const auto homeEntry = model().databaseAtIndex(2);
    EXPECT_FALSE(homeEntry->isLoaded());
    // Home has no cloud either, yet the summary reports the load state, which therefore comes
    // before the cloud state.
    EXPECT_EQ(homeEntry->summaryState(), text("not_loaded_text"));

    // After a synchronisation of Work the last-sync line shows its time.
    work->syncDatabase();
    finishAllTasks();
    settle();
    // Fetched anew, because workEntry still describes Work as it was before the synchronisation.
    const auto synced = model().databaseAtIndex(1);
    ASSERT_TRUE(work->lastSyncTime());
    EXPECT_EQ(synced->lastSync(),
              text("last_sync_completed_prompt") + u' ' + MiscUtils::timeStringFromDate(*work->lastSyncTime()));
    EXPECT_EQ(synced->lastSyncColor(), 0);
    EXPECT_FALSE(synced->hasSyncError());
    // The snapshot taken before keeps its state.
    EXPECT_EQ(workEntry->lastSync(), QString());
}

TEST_F(ManageDatabasesModelTest, AFailedSynchronisationShowsInTheWarningColourWithItsErrorText) {
    createMain();
    const auto work = createExtra(QStringLiteral("Work"));
    work->setCloudWithName(kind);
    work->cloud()->setState(Cloud::Authenticated);
    // The error and the time are set by hand, so the display is tested without making a
    // synchronisation fail.
    work->setLastSyncError(3);
    work->setLastSyncTime(at(Clock::nowMs()));
    model().updateDatabases();
    // The new entries are read only after the list has announced its update.
    ASSERT_TRUE(waitUntil([&] { return m_log->names().contains(Storage::UpdateName::manageDatabasesUpdate); }));
    const auto entry = model().databaseAtIndex(1);
    EXPECT_EQ(entry->lastSync(),
              text("last_sync_failed_prompt") + u' ' + MiscUtils::timeStringFromDate(*work->lastSyncTime()));
    EXPECT_EQ(entry->lastSyncColor(), 1);
    // An error takes the place of the cloud's title in the summary, even though the cloud is still
    // signed in.
    EXPECT_EQ(entry->summaryState(), work->syncErrorText());
    EXPECT_EQ(entry->summaryStateColor(), 1);
    EXPECT_EQ(entry->hasSyncError(), work->hasSyncError());
}

TEST_F(ManageDatabasesModelTest, NamesPasswordsAndTheCurrentDatabaseFallback) {
    const auto main = createMain();
    createExtra(QStringLiteral("Work"));
    settle();
    EXPECT_TRUE(ManageDatabasesModel::databaseWithNameAlreadyExists(QStringLiteral("Work")));
    EXPECT_FALSE(ManageDatabasesModel::databaseWithNameAlreadyExists(QStringLiteral("Play")));
    // Spaces, digits and non-ASCII letters are allowed. A slash is not: the name becomes part of
    // the file name, where it would separate folders.
    EXPECT_TRUE(ManageDatabasesModel::validateDatabaseName(QStringLiteral("Work 2 Ärzte")));
    EXPECT_FALSE(ManageDatabasesModel::validateDatabaseName(QStringLiteral("a/b")));
    EXPECT_EQ(ManageDatabasesModel::passwordForDatabase(QString()), password);
    main->unloadDatabase();
    // The password is given out only while the database is loaded; after the unload the answer is
    // empty.
    EXPECT_EQ(ManageDatabasesModel::passwordForDatabase(QString()), std::nullopt);
    EXPECT_EQ(MDatabase::displayNameFromName(QStringLiteral("Work")), QStringLiteral("Work"));

    // The current database goes away: the main database stands in.
    manager().setCurrentDatabaseModelWithName(QStringLiteral("Work"));
    settle();
    // Confirms that Work really was the current database, so the fallback below is caused by its
    // deletion.
    EXPECT_EQ(model().currentDatabase()->name(), QStringLiteral("Work"));
    manager().deleteExtraDatabaseWithName(QStringLiteral("Work"));
    settle();
    EXPECT_EQ(model().databaseCount(), 1);
    // Deleting the current database must not leave the list without one, nor pointing at the entry
    // that is gone.
    EXPECT_EQ(model().currentDatabase(), model().mainDatabase());
}
