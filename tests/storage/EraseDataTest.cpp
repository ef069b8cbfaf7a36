/*
 * Fills an application with databases, stored passwords, a log and unlock bookkeeping, wipes it
 * through EraseDataModel and checks that nothing is left. The fixture plugs the model's seams, so
 * that quitting becomes a counter and three of the erase steps become names in a list. Tasks with
 * a long delay are queued before a wipe to show that it drops pending work, which could otherwise
 * write a file back afterwards. The wipe is run both on the calling thread and posted; the posted
 * form has to be awaited before its results are checked.
 */
#include "AppStateFixture.h"

#include "foundation/LogModel.h"
#include "foundation/SettingsModel.h"
#include "storage/EraseDataModel.h"
#include "storage/UnlockModel.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>

namespace {

// A task that only notes that it ran.
class FlagTask : public DatabaseServiceTask {
public:
    // The flag is shared with the test because either side may let go of the task first, and
    // atomic because the service may run the task on another thread.
    FlagTask(QString databaseName, double delay, std::shared_ptr<std::atomic<bool>> ran)
        : m_databaseName(std::move(databaseName)), m_delay(delay), m_ran(std::move(ran)) {}
    QString databaseName() const override { return m_databaseName; }
    // Passes for a save, the kind of task that would bring an erased database's file back.
    qint64 what() const override { return Storage::TaskCode::Save; }
    double delay() const override { return m_delay; }
    void execute() override { *m_ran = true; }

private:
    QString m_databaseName;
    double m_delay;
    std::shared_ptr<std::atomic<bool>> m_ran;
};

} // namespace

class EraseDataTest : public AppStateTest {
protected:
    void SetUp() override {
        AppStateTest::SetUp();
        // Counting the request in place of acting on it lets the test process live on after a
        // wipe.
        EraseDataModel::terminateRequestSeam.plug([this] { ++m_terminateRequests; });
        EraseDataModel::stepSeam(EraseDataModel::Step::Recents).plug([this] { m_steps << QStringLiteral("recents"); });
        EraseDataModel::stepSeam(EraseDataModel::Step::WebsiteIcons).plug([this] {
            m_steps << QStringLiteral("icons");
        });
        EraseDataModel::stepSeam(EraseDataModel::Step::SetupPlan).plug([this] { m_steps << QStringLiteral("setup"); });
    }

    void TearDown() override {
        // The seams are static and their callbacks capture this fixture, so leaving them plugged
        // would let a later test call into a destroyed object.
        EraseDataModel::terminateRequestSeam.plug({});
        EraseDataModel::stepSeam(EraseDataModel::Step::Recents).plug({});
        EraseDataModel::stepSeam(EraseDataModel::Step::WebsiteIcons).plug({});
        EraseDataModel::stepSeam(EraseDataModel::Step::SetupPlan).plug({});
        // The settings object is a singleton, so the value set by fillEverything would otherwise
        // carry over.
        SettingsModel::instance().setFastUnlock(0);
        AppStateTest::TearDown();
    }

    // Databases, settings and bookkeeping as a user would leave them.
    void fillEverything() {
        // The main database's password is in the keychain only while fast unlock wants it.
        SettingsModel::instance().setFastUnlock(1);
        createMain();
        createExtra(QStringLiteral("Work"));
        createExtra(QStringLiteral("Home"));
        // One password each for the main database, Work and Home. The main one counts only because
        // fast unlock was switched on before the database was created.
        ASSERT_EQ(m_keychain->count(), 3);
        UnlockModel::instance().setWrongPasswordAttempts(2);
        UnlockModel::instance().shouldRequirePassword(); // starts the period
        LogModel::instance().logMessage(QStringLiteral("something happened"));
    }

    void expectEverythingErased() {
        // Lists whatever files remain, so a leftover of a kind this test does not know about fails
        // it as well.
        QStringList left = QDir(m_dir.path()).entryList(QDir::Files);
        // The main database's configuration may be written again, holding nothing.
        if (left.removeAll(QStringLiteral("Kestrova.cfg")) == 1) {
            EXPECT_TRUE(QJsonDocument::fromJson(fileBytes(QStringLiteral("Kestrova.cfg"))).object().isEmpty());
        }
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
        EXPECT_EQ(m_keychain->count(), 0);
        // The main database's model stays listed after a wipe, though unloaded; the two extra ones
        // are gone.
        EXPECT_EQ(manager().allDatabaseModels().size(), 1);
        EXPECT_FALSE(manager().mainDatabaseModel()->isLoaded());
        EXPECT_EQ(UnlockModel::instance().wrongPasswordAttempts(), 0);
        EXPECT_EQ(UnlockModel::instance().lastPasswordRequest(), std::nullopt);
        EXPECT_FALSE(LogModel::instance().text().contains(QStringLiteral("something happened")));
        // The list holds the steps in the order they ran, which differs from the order they were
        // plugged in SetUp, and a step run twice would fail here too.
        EXPECT_EQ(m_steps, (QStringList{QStringLiteral("icons"), QStringLiteral("recents"), QStringLiteral("setup")}));
        EXPECT_FALSE(DatabaseManager::mainDatabaseExists());
    }

    int m_terminateRequests = 0;
    QStringList m_steps;
};

TEST_F(EraseDataTest, ASynchronousWipeErasesEveryDatabaseKeychainItemAndBookkeepingThenQuits) {
    fillEverything();
    auto saveRan = std::make_shared<std::atomic<bool>>(false);
    // The delay keeps the task waiting in Work's queue while the wipe runs.
    DatabaseService::instance().postTask(std::make_shared<FlagTask>(QStringLiteral("Work"), 5000, saveRan));
    EraseDataModel::instance().eraseDataAsync(false);
    // With false the erasing is finished when the call returns, so this is checked at once; only
    // the request to quit is waited for.
    expectEverythingErased();
    EXPECT_TRUE(waitUntil([&] { return m_terminateRequests == 1; }));
    finishAllTasks();
    EXPECT_FALSE(*saveRan);
}

TEST_F(EraseDataTest, APostedWipeDropsQueuedWorkOfEveryDatabase) {
    fillEverything();
    auto mainSaveRan = std::make_shared<std::atomic<bool>>(false);
    auto workSaveRan = std::make_shared<std::atomic<bool>>(false);
    // The empty name is the main database's, so this and the next task cover the queue of the main
    // database and that of an extra one.
    DatabaseService::instance().postTask(std::make_shared<FlagTask>(QString(), 5000, mainSaveRan));
    DatabaseService::instance().postTask(std::make_shared<FlagTask>(QStringLiteral("Work"), 5000, workSaveRan));

    EraseDataModel::instance().eraseDataAsync(true);
    // The request to quit comes at the end of the wipe, so it serves here as the sign that the
    // posted work is done.
    ASSERT_TRUE(waitUntil([&] { return m_terminateRequests == 1; }));
    finishAllTasks();
    EXPECT_FALSE(*mainSaveRan);
    EXPECT_FALSE(*workSaveRan);
    expectEverythingErased();
}

TEST_F(EraseDataTest, WithoutTheSetupPlanStepTheStoredSetupStepsAreEmptied) {
    // SetUp plugged this step. Unplugging it brings back the model's own handling, which empties
    // the stored list.
    EraseDataModel::stepSeam(EraseDataModel::Step::SetupPlan).plug({});
    settings().setSetupPlanTasksToDo({QStringLiteral("backup"), QStringLiteral("sync")});
    EraseDataModel::instance().eraseDataAsync(false);
    EXPECT_TRUE(settings().setupPlanTasksToDo().isEmpty());
}
