/*
 * Drives DatabaseManager through creating, listing, selecting, loading and deleting databases, and
 * checks both the models it answers and the files on disk. The main database goes by the empty
 * name, the extra ones by their own names. Much of the work finishes later, so tests let tasks and
 * events run with finishAllTasks, waitUntil or spinEventLoop before they look at files or at the
 * update names an UpdateLog has recorded. Files written with writeDatabase bypass the manager,
 * which lists them once create() has read the folder again.
 */
#include "support/ManagerFixture.h"

#include "foundation/SettingsModel.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/ModelProxy.h"
#include "storage/PasswordStore.h"
#include "sync/DatabaseModelProxy.h"
#include "sync/SyncModel.h"

namespace {

using DatabaseManagerTest = ManagerTest;

// Keeps the order of the list, so comparisons check the order as well as the members. The main
// database appears as an empty string.
QStringList names(const QList<std::shared_ptr<DatabaseModel>> &models) {
    QStringList result;
    for (const auto &model : models)
        result << model->name();
    return result;
}

// A database file written directly, as another copy of the program would have left it.
void writeDatabase(const QString &name, const QString &withPassword) {
    XDatabase document;
    document.populate();
    Error error;
    ASSERT_TRUE(DatabaseUtils::saveDatabaseToFile(DatabaseUtils::databaseFileNameForName(name), document.data(),
                                                  withPassword, &error));
}

TEST_F(DatabaseManagerTest, WithoutFilesOnlyTheUnloadedMainDatabaseIsListed) {
    // The main database is listed even when it has no file; its model is then merely unloaded.
    EXPECT_EQ(names(manager().allDatabaseModels()), QStringList{QString()});
    EXPECT_TRUE(manager().mainDatabaseModel()->isUnloaded());
    EXPECT_FALSE(DatabaseManager::mainDatabaseExists());
    EXPECT_FALSE(SettingsModel::mainDatabaseExists());
    createMain();
    EXPECT_TRUE(SettingsModel::mainDatabaseExists());
}

TEST_F(DatabaseManagerTest, ListsTheMainDatabaseFirstThenTheExtraOnesInOrder) {
    // Written in the order B, main, A, so the expected order can't come from the order of
    // creation.
    writeDatabase(QStringLiteral("B"), password);
    writeDatabase(QString(), password);
    writeDatabase(QStringLiteral("A"), password);
    manager().create();
    EXPECT_EQ(names(manager().allDatabaseModels()), (QStringList{QString(), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(manager().currentDatabaseModel(), manager().mainDatabaseModel());

    // Tasks find the listed models by name.
    const auto a = manager().databaseModelByName(QStringLiteral("A"));
    // A true result only means that the load has started. The model is read after isLoaded() turns
    // true and the pending events have been handled.
    ASSERT_TRUE(a->loadDatabaseWithPassword(password, true));
    EXPECT_TRUE(waitUntil([&] { return a->isLoaded(); }));
    spinEventLoop(20);
    EXPECT_FALSE(a->model()->cards().isEmpty());
}

TEST_F(DatabaseManagerTest, CreatingWorkBesideWorkIsRefusedAndDestroysNothing) {
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    finishAllTasks();
    // Taken before the refused attempts, so the comparison below shows whether one of them rewrote
    // the file.
    const QByteArray workBytes = fileBytes(QStringLiteral("KestrovaWork.db"));
    ASSERT_FALSE(workBytes.isEmpty());

    // The first three differ from the existing name at most in letter case, the empty name belongs
    // to the main database, and the underscore makes the last one unacceptable.
    for (const QString &name : {QStringLiteral("work"), QStringLiteral("WORK"), QStringLiteral("Work"), QString(),
                                QStringLiteral("bad_name")})
        EXPECT_FALSE(manager().createExtraDatabaseWithName(name, password)) << name.toStdString();
    // A database file that is not listed yet is somebody's data too.
    writeDatabase(QStringLiteral("Late"), QStringLiteral("other"));
    // Here the clash is with a file on disk, again in another letter case. The list alone wouldn't
    // reveal it, since "Late" is still missing from it at the end.
    EXPECT_FALSE(manager().createExtraDatabaseWithName(QStringLiteral("late"), password));
    finishAllTasks();

    EXPECT_EQ(fileBytes(QStringLiteral("KestrovaWork.db")), workBytes);
    EXPECT_TRUE(readFile(QStringLiteral("Late"), QStringLiteral("other")));
    EXPECT_EQ(names(manager().allDatabaseModels()), (QStringList{QString(), QStringLiteral("Work")}));

    // A leftover configuration file of a new name goes; an empty password only adds the model.
    QFile leftover(m_dir.filePath(QStringLiteral("KestrovaHome.cfg")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("{\"current_card\": 5}");
    leftover.close();
    EXPECT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Home"), QString()));
    EXPECT_FALSE(DatabaseUtils::fileExists(QStringLiteral("KestrovaHome.cfg")));
    EXPECT_FALSE(DatabaseUtils::fileExists(QStringLiteral("KestrovaHome.db")));
    // Reading 0 instead of the leftover's 5 shows that the old settings were not picked up by the
    // new database.
    EXPECT_EQ(manager()
                  .databaseModelByName(QStringLiteral("Home"))
                  ->config()
                  ->intValueForKey(Storage::ConfigKey::currentCard),
              0);
}

TEST_F(DatabaseManagerTest, DeletingTheCurrentExtraDatabaseMakesTheMainOneCurrent) {
    createMain();
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("One"), password));
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Two"), password));
    finishAllTasks();
    ASSERT_TRUE(manager().setCurrentDatabaseModelWithName(QStringLiteral("Two")));
    // Selecting answers true only when the current database changes: a name that is already
    // current and an unknown name both give false.
    EXPECT_FALSE(manager().setCurrentDatabaseModelWithName(QStringLiteral("Two")));
    EXPECT_FALSE(manager().setCurrentDatabaseModelWithName(QStringLiteral("Nope")));
    // Lets updates caused by the selection go out before the log starts to observe, so that they
    // aren't counted as effects of the deletion.
    spinEventLoop(20);

    auto log = std::make_shared<UpdateLog>();
    manager().addObserver(log, &UpdateLog::record);
    ASSERT_TRUE(manager().deleteExtraDatabaseWithName(QStringLiteral("One")));
    ASSERT_TRUE(waitUntil([&] { return !log->names().isEmpty(); }));
    // Keeps handling events after the first update, so that an unwanted second one would be
    // recorded before the exact comparison.
    spinEventLoop(20);
    EXPECT_EQ(log->names(), QStringList{Storage::UpdateName::databaseManagerUpdate});

    log->clear();
    // "Two" is current, so its deletion sends two updates: first the one for the changed list,
    // then the one for the changed current database. Deleting "One" sent just the first.
    ASSERT_TRUE(manager().deleteExtraDatabaseWithName(QStringLiteral("Two")));
    ASSERT_TRUE(waitUntil([&] { return log->names().size() >= 2; }));
    spinEventLoop(20);
    EXPECT_EQ(log->names(),
              (QStringList{Storage::UpdateName::databaseManagerUpdate, Storage::UpdateName::currentDatabaseChange}));
    EXPECT_EQ(manager().currentDatabaseName(), QString());
    EXPECT_EQ(manager().currentModelProxy()->models().first(), manager().mainDatabaseModel()->model());
    EXPECT_FALSE(DatabaseUtils::fileExists(QStringLiteral("KestrovaTwo.db")));
    // The empty name stands for the main database, which can't be deleted as an extra one.
    EXPECT_FALSE(manager().deleteExtraDatabaseWithName(QString()));
    EXPECT_TRUE(DatabaseManager::mainDatabaseExists());
}

TEST_F(DatabaseManagerTest, LoadingExtraDatabasesReportsOnceEveryLoadHasReported) {
    auto log = std::make_shared<UpdateLog>();
    manager().addObserver(log, &UpdateLog::record);
    // With no extra databases the call answers false, but completion is still reported, so an
    // observer waiting for it isn't left hanging.
    EXPECT_FALSE(manager().loadExtraDatabasesAsync(true));
    EXPECT_TRUE(waitUntil([&] { return log->names().contains(Storage::UpdateName::loadExtraDatabasesCompleted); }));

    // One opens with its stored password, one has a stale password stored, one has none.
    writeDatabase(QStringLiteral("Good"), password);
    // The file is encrypted with a different password from the one stored below, so the load is
    // tried and fails.
    writeDatabase(QStringLiteral("Stale"), QStringLiteral("changed elsewhere"));
    writeDatabase(QStringLiteral("Locked"), password);
    PasswordStore::instance().savePassword(password, QStringLiteral("Good"));
    PasswordStore::instance().savePassword(password, QStringLiteral("Stale"));
    manager().create();
    // Drains the updates that create() may have queued before the log is cleared.
    spinEventLoop(20);
    log->clear();

    EXPECT_TRUE(manager().loadExtraDatabasesAsync(true));
    ASSERT_TRUE(waitUntil([&] { return log->names().contains(Storage::UpdateName::loadExtraDatabasesCompleted); }));
    spinEventLoop(50);
    // Three databases with three different outcomes still give one completion. The wait above
    // leaves time for a surplus one to arrive.
    EXPECT_EQ(log->names().count(Storage::UpdateName::loadExtraDatabasesCompleted), 1);
    EXPECT_TRUE(manager().databaseModelByName(QStringLiteral("Good"))->isLoaded());
    EXPECT_TRUE(manager().databaseModelByName(QStringLiteral("Stale"))->isUnloaded());
    EXPECT_TRUE(manager().databaseModelByName(QStringLiteral("Locked"))->isUnloaded());
}

TEST_F(DatabaseManagerTest, UnlocksRefreshExpiringCardsAtMostOnceInThirteenHours) {
    createMain();
    auto log = std::make_shared<UpdateLog>();
    manager().currentModelProxy()->addObserver(log, &UpdateLog::record);
    const qint64 hour = 3600 * 1000;
    // Exactly 13 hours ago, so the first unlock already refreshes: the limit itself counts as due.
    manager().setLastExpiringCardsUpdate(Clock::nowMs() - 13 * hour);

    manager().applicationDidUnlock(Update{});
    // The log is read without spinning the event loop, so the update has to reach the observer
    // within the call.
    EXPECT_EQ(log->names(), QStringList{Storage::UpdateName::simulatedUpdate});
    // 12 h 59 min after the refresh is one minute short, so the count stays at 1. The 60,000 ms
    // added below complete the 13 hours and bring it to 2.
    Clock::advance(12 * hour + 59 * 60 * 1000);
    manager().applicationDidUnlock(Update{});
    EXPECT_EQ(log->names().size(), 1);
    Clock::advance(60 * 1000);
    manager().applicationDidUnlock(Update{});
    EXPECT_EQ(log->names().size(), 2);
}

TEST_F(DatabaseManagerTest, DataSourcesResolveAfreshAndTellWhenTheCurrentDatabaseChanged) {
    createMain();
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    finishAllTasks();
    const auto main = DataSourceFactory::mainSource();
    const auto current = DataSourceFactory::currentSource();
    // Each call gives a new source, so one holder asking isDatabaseChanged() doesn't use up the
    // answer for another.
    EXPECT_NE(DataSourceFactory::currentSource(), current);

    EXPECT_FALSE(main->isDatabaseChanged());
    // The first question is answered with true although nothing has been switched yet, and asking
    // resets it. The main source reports no change, here or after the switch.
    EXPECT_TRUE(current->isDatabaseChanged());
    EXPECT_FALSE(current->isDatabaseChanged());
    EXPECT_EQ(current->databaseName(), QString());

    ASSERT_TRUE(manager().setCurrentDatabaseModelWithName(QStringLiteral("Work")));
    EXPECT_TRUE(current->isDatabaseChanged());
    EXPECT_FALSE(current->isDatabaseChanged());
    EXPECT_FALSE(main->isDatabaseChanged());
    EXPECT_EQ(current->databaseName(), QStringLiteral("Work"));
    // The source was obtained before the switch and is not renewed: it looks up the current
    // database at each call.
    EXPECT_EQ(current->model(), manager().databaseModelByName(QStringLiteral("Work"))->model());
    EXPECT_EQ(current->modelProxy(), manager().currentModelProxy());
    EXPECT_EQ(manager().currentDatabaseModelProxy()->models().first(), current->databaseModel());
    EXPECT_EQ(main->model(), manager().mainDatabaseModel()->model());
    EXPECT_TRUE(current->config());
    EXPECT_TRUE(std::dynamic_pointer_cast<SyncModel>(current->databaseModel())->cloud());
}

} // namespace
