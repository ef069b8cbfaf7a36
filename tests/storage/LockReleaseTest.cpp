#include "support/ManagerFixture.h"

#include "foundation/SettingsModel.h"
#include "storage/PasswordStore.h"
#include "storage/SealedPasswords.h"
#include "storage/UnlockModel.h"

#include <atomic>

namespace {

// Holds a database's queue until released, so that a test decides what happens before the tasks
// queued behind it run.
class BlockingTask : public DatabaseServiceTask {
public:
    explicit BlockingTask(std::shared_ptr<std::atomic<bool>> open) : m_open(std::move(open)) {}
    qint64 removeDuplicatesStrategy() const override { return 0; }
    void execute() override {
        waitUntil([this] { return m_open->load(); }, 10000);
    }

private:
    std::shared_ptr<std::atomic<bool>> m_open;
};

class LockReleaseTest : public ManagerTest {
protected:
    void TearDown() override {
        UnlockModel::instance().applicationDidUnlock(true);
        SettingsModel::instance().setFastUnlock(0);
        SealedPasswords::instance().clear();
        ManagerTest::TearDown();
    }

    static void lock() {
        UnlockModel::instance().applicationDidLock();
        finishAllTasks();
    }
};

const QString workPassword = QStringLiteral("work pässword");

TEST_F(LockReleaseTest, ALockEmptiesEveryDatabaseAfterItsLastSaveAndTheUnlockOpensThemAgain) {
    const auto main = createMain();
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), workPassword));
    finishAllTasks();
    const auto work = manager().databaseModelByName(QStringLiteral("Work"));
    ASSERT_TRUE(work->isLoaded());

    // The edit's save is still queued when the lock comes.
    const qint32 itemId = addCard(*main->model(), QStringLiteral("Mail"));
    UnlockModel::instance().applicationDidLock();
    finishAllTasks();
    for (const auto &model : {std::static_pointer_cast<DatabaseModel>(main), work}) {
        EXPECT_TRUE(model->isUnloaded()) << model->name().toStdString();
        EXPECT_FALSE(model->password()) << model->name().toStdString();
        EXPECT_TRUE(model->model()->cards().isEmpty()) << model->name().toStdString();
    }
    const auto file = readFile(QString());
    ASSERT_TRUE(file);
    EXPECT_TRUE(cardInFile(*file, itemId));
    EXPECT_FALSE(SealedPasswords::instance().isEmpty());
    // Only the sealed copy can bring the extra database's password back now.
    PasswordStore::instance().eraseDataForDatabaseName(QStringLiteral("Work"));

    // A wrong master password opens neither the main database nor the sealed passwords.
    EXPECT_FALSE(main->loadDatabaseWithPassword(QStringLiteral("wrong"), false));
    EXPECT_FALSE(main->isLoaded());
    EXPECT_FALSE(manager().loadExtraDatabasesAsync(false));
    EXPECT_FALSE(work->isLoaded());

    // The right one opens the main database, and with it the extra one, without asking.
    main->loadDatabaseWithPassword(password, false);
    ASSERT_TRUE(main->isLoaded());
    manager().loadExtraDatabasesAsync(false);
    EXPECT_TRUE(work->isLoaded());
    EXPECT_EQ(work->password(), workPassword);
    EXPECT_TRUE(SealedPasswords::instance().isEmpty());
    spinEventLoop(20);
    EXPECT_EQ(main->model()->cardWithId(itemId)->title(), QStringLiteral("Mail"));
}

TEST_F(LockReleaseTest, AnUnlockBeforeTheReleaseRunsKeepsTheDatabaseOpen) {
    const auto main = createMain();
    auto open = std::make_shared<std::atomic<bool>>(false);
    DatabaseService::instance().postTask(std::make_shared<BlockingTask>(open));
    UnlockModel::instance().applicationDidLock();
    UnlockModel::instance().applicationDidUnlock(true);
    *open = true;
    finishAllTasks();
    EXPECT_TRUE(main->isLoaded());
    EXPECT_EQ(main->password(), password);

    // Locked once more, it goes.
    lock();
    EXPECT_TRUE(main->isUnloaded());
}

TEST_F(LockReleaseTest, TheMainPasswordIsInTheKeychainOnlyWhileFastUnlockIsOn) {
    SettingsModel::instance().setFastUnlock(0);
    spinEventLoop(10);
    createMain();
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), workPassword));
    finishAllTasks();
    EXPECT_FALSE(keychainHasPassword());
    // An extra database opens with its stored password at start-up.
    EXPECT_TRUE(keychainHasPassword(QStringLiteral("Work")));

    SettingsModel::instance().setFastUnlock(2);
    spinEventLoop(20);
    EXPECT_TRUE(keychainHasPassword());
    EXPECT_EQ(PasswordStore::instance().loadPasswordForDatabaseName(QString()), password);

    // Locked, fast unlock finds it there; turned off, it goes.
    lock();
    EXPECT_TRUE(UnlockModel::instance().canFastUnlock());
    EXPECT_EQ(UnlockModel::instance().fastUnlockWithSymbols(QStringLiteral("orse")), password);
    SettingsModel::instance().setFastUnlock(0);
    spinEventLoop(20);
    EXPECT_FALSE(keychainHasPassword());
    EXPECT_FALSE(UnlockModel::instance().canFastUnlock());
    EXPECT_TRUE(keychainHasPassword(QStringLiteral("Work")));
}

TEST(SealedPasswordsTest, OpenOnlyWithTheSamePasswordAndOnlyOnce) {
    SealedPasswords &sealed = SealedPasswords::instance();
    const QMap<QString, QString> passwords{{QStringLiteral("Work"), QStringLiteral("w")},
                                           {QStringLiteral("Ünï"), QStringLiteral("日本語 pass")}};
    sealed.seal(QStringLiteral("main"), passwords);
    EXPECT_TRUE(sealed.open(QStringLiteral("Main")).isEmpty());
    EXPECT_TRUE(sealed.open(QString()).isEmpty());
    EXPECT_EQ(sealed.open(QStringLiteral("main")), passwords);
    EXPECT_TRUE(sealed.isEmpty());
    EXPECT_TRUE(sealed.open(QStringLiteral("main")).isEmpty());

    // Nothing to seal, or no main password to seal it under: nothing is kept.
    sealed.seal(QStringLiteral("main"), passwords);
    sealed.seal(QString(), passwords);
    EXPECT_TRUE(sealed.isEmpty());
}

} // namespace
