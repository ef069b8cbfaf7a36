/*
 * Takes a database model through creating, saving, unloading, loading, renaming and deleting,
 * mostly as work posted to DatabaseService, and checks files, keychain and the order of published
 * updates. Posted work is drained before its results are read, because a file or loaded state
 * appears only once the task has run. Log-based tests first let earlier updates settle or start
 * observing at a known point, since they compare the whole list. Other tests cover a save that
 * cannot write, the move from file version 1 to 2, tasks that find their database gone or in the
 * wrong state, and the proxy that passes on the updates of one chosen database.
 */
#include "ReferenceContainer.h"
#include "foundation/XDatabase.h"
#include "storage/BackupRestoreModel.h"
#include "storage/BackupRestoreModelProxy.h"
#include "storage/DatabaseCipher.h"
#include "storage/DatabaseConfig.h"
#include "storage/DatabaseUtils.h"
#include "storage/LoadDatabaseTask.h"
#include "storage/SaveDatabaseTask.h"
#include "support/FileMode.h"
#include "support/ModelChainFixture.h"

#include <csignal>
#include <sys/resource.h>

namespace {

const QString pw = QStringLiteral("correct horse");
const QString dbUpdate = QStringLiteral("database_update");

// Each getDatabase is paired with a release. Releasing with false adds no update, so tests may
// read the document in the middle of a sequence they are logging. For an unloaded model the result
// is a document without cards.
QByteArray documentOf(LocalModel &model) {
    const QByteArray bytes = model.getDatabase()->data();
    model.releaseDatabaseAndNotifyUpdate(false);
    return bytes;
}

// A load whose re-scoring answers as told, standing in for the document's own scoring.
class ScoringLoadTask : public LoadDatabaseTask {
public:
    ScoringLoadTask(QString name, QString password, bool changed)
        : LoadDatabaseTask(std::move(name), std::move(password)), m_changed(changed) {}

protected:
    // The answer says whether scoring changed any card, which decides whether the load is followed
    // by a save.
    bool scoreDatabase(XDatabase &) override { return m_changed; }

private:
    bool m_changed;
};

} // namespace

TEST_F(ModelChainTest, ADatabaseIsCreatedSavedUnloadedAndLoadedAgain) {
    auto model = addModel<LocalModel>();
    std::vector<QString> managerCalls;
    LocalModel::databaseManagerNotifierSeam.plug([&](const QString &name) { managerCalls.push_back(name); });
    const auto log = observe(*model);

    model->createDatabaseWithPassword(pw);
    // Creation fills the model at once; the file is there only after the posted save has been
    // drained.
    EXPECT_TRUE(model->isLoaded());
    drain();
    ASSERT_TRUE(model->databaseExists());
    EXPECT_EQ(fileMode(model->path()), 0600);
    // The main database's password reaches the keychain only for fast unlock or biometrics.
    EXPECT_FALSE(keychainHasPassword());
    const QByteArray created = documentOf(*model);
    EXPECT_TRUE(created.contains("<card"));

    model->unloadDatabase();
    EXPECT_TRUE(model->isUnloaded());
    EXPECT_EQ(model->password(), pw); // kept, so the database opens again without asking
    EXPECT_FALSE(documentOf(*model).contains("<card"));

    // True means that a load was posted, not that it succeeded. No password is passed, as the
    // model still holds the one it was created with.
    EXPECT_TRUE(model->loadDatabaseAsync(true));
    drain();
    // In order: the creation and its finished save, the unload, then the load's start, its change
    // of the document and its end. The reads through documentOf leave no trace.
    expectUpdates(*log, {dbUpdate, QStringLiteral("save_database_completion"), dbUpdate,
                         QStringLiteral("load_database_start"), dbUpdate, QStringLiteral("load_database_completion")});
    EXPECT_TRUE(log->allOnMainThread());
    const Update last = log->updates().last();
    // The update carries a shared pointer to the model, so an observer can tell which database it
    // is about.
    const auto *object = last.objectAs<std::shared_ptr<LocalModel>>();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->get(), model.get());

    EXPECT_TRUE(model->isLoaded());
    EXPECT_EQ(model->loadDatabaseError(), 0);
    EXPECT_EQ(documentOf(*model), created);
    EXPECT_TRUE(model->validatePassword(pw));
    // One trailing space makes a different password; nothing is trimmed.
    EXPECT_FALSE(model->validatePassword(pw + QLatin1Char(' ')));
    EXPECT_EQ(managerCalls, (std::vector<QString>{QString(), QString()}));

    // Loading what is loaded does nothing.
    EXPECT_FALSE(model->loadDatabaseWithPassword(pw, true));
    // A refused load must not leave a task behind in the queue.
    EXPECT_FALSE(DatabaseService::instance().hasTasks());
}

TEST_F(ModelChainTest, AWrongPasswordLeavesTheDatabaseUnloadedWithError6AndForgetsThePassword) {
    auto model = addModel<LocalModel>(QStringLiteral("Work"));
    model->createDatabaseWithPassword(pw);
    drain();
    const QByteArray file = fileBytes(QStringLiteral("KestrovaWork.db"));
    model->unloadDatabase();
    // Lets the updates of the creation and the unload pass first, so that the log holds only those
    // of the failing load.
    settle();
    const auto log = observe(*model);

    // The load is accepted and posted although the password is wrong; the failure comes later, as
    // an update and an error code.
    EXPECT_TRUE(model->loadDatabaseWithPassword(QStringLiteral("wrong"), true));
    drain();
    expectUpdates(*log, {QStringLiteral("load_database_start"), QStringLiteral("load_database_fail")});
    const Update last = log->updates().last();
    const auto *object = last.objectAs<std::shared_ptr<LocalModel>>();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->get(), model.get());
    EXPECT_TRUE(model->isUnloaded());
    EXPECT_EQ(model->loadDatabaseError(), 6);
    EXPECT_FALSE(model->password().has_value());
    EXPECT_FALSE(keychainHasPassword(QStringLiteral("Work")));
    EXPECT_EQ(fileBytes(QStringLiteral("KestrovaWork.db")), file);
    // The right password is refused as well, since the model holds none to compare it with after
    // the failure.
    EXPECT_FALSE(model->validatePassword(pw));

    // With neither a password in memory nor one in the keychain nothing is tried.
    log->clear();
    EXPECT_FALSE(model->loadDatabaseAsync(true));
    EXPECT_FALSE(DatabaseService::instance().hasTasks());
    expectUpdates(*log, {});

    // A synchronous load runs on the calling thread; the stored password is then found again.
    EXPECT_FALSE(model->loadDatabaseWithPassword(pw, false));
    // The call above answered false although the load worked: for a synchronous load the result
    // does not tell success, so callers must look at isLoaded or the error.
    EXPECT_TRUE(model->isLoaded());
    EXPECT_EQ(model->loadDatabaseError(), 0);
    model->unloadDatabase();
    model->reset();
    EXPECT_FALSE(model->loadDatabaseAsync(false));
}

TEST_F(ModelChainTest, ASaveThatCannotWriteKeepsTheOldFileAndTheLoadedDocument) {
    auto model = addModel<LocalModel>();
    model->createDatabaseWithPassword(pw);
    drain();
    const QByteArray before = fileBytes(QStringLiteral("Kestrova.db"));
    ASSERT_FALSE(before.isEmpty());

    // Tests run as root, where permission bits stop nothing: cap the size of files this process may
    // write instead, so that the temporary file cannot be written.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // leaves the write to fail with an ordinary error that the save can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without special rights.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    model->saveDatabase();
    drain();
    // The limit holds for the whole process, so it is lifted before anything else, test output
    // included, has to write a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(fileBytes(QStringLiteral("Kestrova.db")), before);
    // A temporary file left behind under a .db name would show up here as a second entry.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.db")}, QDir::Files),
              QStringList{QStringLiteral("Kestrova.db")});
    EXPECT_TRUE(model->isLoaded());
    EXPECT_TRUE(documentOf(*model).contains("<card"));

    // The next save writes the whole document.
    model->saveDatabase();
    drain();
    // The document has not changed, but each save draws a fresh salt, so different bytes prove
    // that the file was written.
    EXPECT_NE(fileBytes(QStringLiteral("Kestrova.db")), before);
    Error error;
    EXPECT_EQ(DatabaseUtils::loadDatabaseFromFile(QStringLiteral("Kestrova.db"), pw, &error), documentOf(*model));
}

// Older programs wrote every file as version 1, which keeps one byte of each UTF-16 unit of the
// password. Such a file still opens with its password, and its next save moves it to version 2, after
// which the collapsed low-byte string no longer opens it.
TEST_F(ModelChainTest, AVersion1FileWithANonAsciiPasswordOpensAndItsNextSaveWritesVersion2) {
    const QString password = QString::fromUtf8("中文密码");
    QString collapsed;
    // Keeps the low byte of each UTF-16 unit. The first character, U+4E2D, becomes 0x2D, and the
    // second, U+6587, becomes 0x87, so four characters give four bytes.
    for (const QChar c : password)
        collapsed += QChar(c.unicode() & 0xff);
    const QString fileName = QStringLiteral("Kestrova.db");
    auto model = addModel<LocalModel>();
    model->createDatabaseWithPassword(password);
    drain();
    // The third byte of the file holds the version.
    EXPECT_EQ(quint8(fileBytes(fileName).at(2)), 2);

    model->unloadDatabase();
    // Decryption yields the deflated document, which can go into the old container unchanged. The
    // model keeps its password through the unload, so the later load needs none.
    const std::optional<QByteArray> deflated = DatabaseCipher::decryptedData(fileBytes(fileName), password, nullptr);
    ASSERT_TRUE(deflated);
    QFile old(m_dir.filePath(fileName));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Overwrites the file with the same content as version 1, encrypted under the collapsed bytes
    // as an older program would have done.
    old.write(ReferenceContainer::encode(collapsed.toLatin1(), *deflated, ReferenceContainer::randomFields()));
    old.close();
    // Shows that the collapsed string does open the old file; without this, its refusal at the end
    // of the test would prove little.
    ASSERT_TRUE(DatabaseCipher::decryptedData(fileBytes(fileName), collapsed, nullptr)) << "what version 2 ends";

    EXPECT_TRUE(model->loadDatabaseAsync(true));
    drain();
    ASSERT_TRUE(model->isLoaded());
    // The model keeps the full password and not its collapsed form, so the next save encrypts with
    // all of it.
    EXPECT_TRUE(model->validatePassword(password));
    model->saveDatabase();
    drain();
    const QByteArray saved = fileBytes(fileName);
    EXPECT_EQ(quint8(saved.at(2)), 2);
    // The reference decoder takes the password's UTF-8 bytes, so version 2 uses the whole
    // password, and it must agree with the program's own cipher on the content.
    const std::optional<QByteArray> opened = ReferenceContainer::decode(password.toUtf8(), saved);
    ASSERT_TRUE(opened);
    EXPECT_EQ(DatabaseCipher::decryptedData(saved, password, nullptr), opened);
    EXPECT_FALSE(DatabaseCipher::decryptedData(saved, collapsed, nullptr));
}

TEST_F(ModelChainTest, ALoadWhoseScoringChangedCardsSavesAgain) {
    // The false round is the control: the same load without changed cards must leave the file's
    // bytes alone.
    for (const bool changed : {false, true}) {
        auto model = addModel<LocalModel>();
        model->createDatabaseWithPassword(pw);
        drain();
        model->unloadDatabase();
        const QByteArray before = fileBytes(QStringLiteral("Kestrova.db"));

        // Posted directly, since the model's own load methods would create a plain
        // LoadDatabaseTask. The empty name leads the task to the main database.
        DatabaseService::instance().postTask(std::make_shared<ScoringLoadTask>(QString(), pw, changed));
        // Waits for the load first and drains afterwards, because the save that may follow is
        // posted only by the load.
        ASSERT_TRUE(waitUntil([&] { return model->isLoaded(); }));
        drain();
        // Every save draws a fresh salt, so a save shows as different bytes.
        EXPECT_EQ(fileBytes(QStringLiteral("Kestrova.db")) != before, changed) << changed;
        // Clears the file and the stored password, so that the second round starts from nothing.
        model->deleteDatabase();
    }
}

TEST_F(ModelChainTest, TasksDoNothingForADatabaseThatIsGoneOrInTheWrongState) {
    auto model = addModel<LocalModel>();
    model->createDatabaseWithPassword(pw);
    drain();
    const QByteArray file = fileBytes(QStringLiteral("Kestrova.db"));
    settle();
    const auto log = observe(*model);

    // A load of a loaded database, a save of an unloaded one, and any task of a database no longer listed.
    DatabaseService::instance().postTask(std::make_shared<LoadDatabaseTask>(QString(), pw));
    // Draining after every post makes each task meet the state meant for it, before the next line
    // changes that state.
    drain();
    model->unloadDatabase();
    DatabaseService::instance().postTask(std::make_shared<SaveDatabaseTask>(QString()));
    drain();
    removeModel(QString());
    DatabaseService::instance().postTask(std::make_shared<LoadDatabaseTask>(QString(), pw));
    drain();

    // The single update comes from the unload; the three tasks publish nothing, neither a start
    // nor a failure.
    expectUpdates(*log, {dbUpdate});
    EXPECT_TRUE(model->isUnloaded());
    EXPECT_EQ(fileBytes(QStringLiteral("Kestrova.db")), file);
}

TEST_F(ModelChainTest, DeletingRemovesTheFileTheConfigurationAndTheStoredPassword) {
    auto model = addModel<LocalModel>(QStringLiteral("Old"));
    model->createDatabaseWithPassword(pw);
    drain();
    // Setting a value writes the configuration file, so the deletion has one to remove.
    model->config()->setStringValue(QStringLiteral("x"), QStringLiteral("current_label"));
    ASSERT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("KestrovaOld.cfg"))));
    settle();
    const auto log = observe(*model);

    model->deleteDatabase();
    expectUpdates(*log, {dbUpdate});
    EXPECT_TRUE(model->isUnloaded());
    EXPECT_FALSE(model->password().has_value());
    EXPECT_FALSE(keychainHasPassword(QStringLiteral("Old")));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(ModelChainTest, RenamingTheFileMovesTheConfiguration) {
    auto model = addModel<LocalModel>(QStringLiteral("Old"));
    // This creates KestrovaOld.cfg, while the database file itself is never written, so the rename
    // has to cope with a configuration alone.
    model->config()->setStringValue(QStringLiteral("x"), QStringLiteral("current_label"));
    model->setFileName(QStringLiteral("KestrovaNew Name.db"));
    // The name is the file name without the "Kestrova" prefix and the ".db" ending: "KestrovaNew
    // Name.db" gives "New Name".
    EXPECT_EQ(model->name(), QStringLiteral("New Name"));
    EXPECT_EQ(model->displayName(), QStringLiteral("New Name"));
    EXPECT_FALSE(model->isMainDatabase());
    // A single entry shows that the configuration was moved and not copied.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("KestrovaNew Name.cfg")});
    // Read through the same model, so its configuration object must follow the file to the new
    // name.
    EXPECT_EQ(model->config()->stringValueForKey(QStringLiteral("current_label")), QStringLiteral("x"));
}

TEST_F(ModelChainTest, TheProxyRepublishesTheWatchedDatabaseAndARestoreUnloadsFirst) {
    auto main = addModel<BackupRestoreModel>();
    auto other = addModel<BackupRestoreModel>(QStringLiteral("Other"));
    auto proxy = std::make_shared<BackupRestoreModelProxy>();
    const auto log = observe(*proxy);

    proxy->setModel(main, true);
    main->createDatabaseWithPassword(pw);
    drain();
    // The completion and failure methods are called by hand, so no backup or restore runs and the
    // path need not exist.
    main->backupDatabaseDidCompleteWithPath(QStringLiteral("/backups/Kestrova_2024-03-05.db"));
    main->restoreDatabaseDidCompleteWithPath(QStringLiteral("/backups/Kestrova_2024-03-05.db"));
    other->restoreDatabaseDidFailWithError(QStringLiteral("not watched"));
    // One update for choosing the model, one for the creation, then the backup's end. The update
    // before the restore's end is the unload. The end of the creation's save is not passed on, nor
    // is anything from the other database.
    expectUpdates(*log, {dbUpdate, dbUpdate, QStringLiteral("backup_database_completion"), dbUpdate,
                         QStringLiteral("restore_database_completion")});
    EXPECT_EQ(std::any_cast<QString>(log->updates().last().object), QStringLiteral("/backups/Kestrova_2024-03-05.db"));
    EXPECT_TRUE(main->isUnloaded());
    // The restore unloads the database but keeps its password, so the restored file can be tried
    // with it.
    EXPECT_EQ(main->password(), pw);

    log->clear();
    // Changing the watched model publishes one update by itself, and from here on the first
    // database's events no longer reach the proxy's observers.
    proxy->setModel(other, true);
    main->backupDatabaseDidFailWithError(QStringLiteral("not watched"));
    other->backupDatabaseDidFailWithError(QStringLiteral("disk full"));
    expectUpdates(*log, {dbUpdate, QStringLiteral("backup_database_fail")});
    EXPECT_EQ(std::any_cast<QString>(log->updates().last().object), QStringLiteral("disk full"));
    EXPECT_TRUE(log->allOnMainThread());
}
