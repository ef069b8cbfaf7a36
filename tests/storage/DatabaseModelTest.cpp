/*
 * Takes a database model through edits, reopening, renaming and a password change, and judges the
 * result by the file or by a freshly loaded model rather than by the edited one. Edits are saved
 * by tasks that run later, so finishAllTasks stands between an edit and a look at the file.
 * Renames and loads report their outcome as named updates, which waitFor picks up from the model,
 * while other tests keep an UpdateLog of their own.
 */
#include "support/ManagerFixture.h"

#include "foundation/SettingsModel.h"
#include "foundation/XLabelBuilder.h"
#include "storage/DatabaseConfig.h"
#include "storage/PasswordStore.h"

namespace {

using DatabaseModelTest = ManagerTest;

// Waits for one of the names on the model.
QString waitFor(ObservableModel &model, const QStringList &names) {
    // The log starts empty and knows nothing of earlier updates, so callers start the work and
    // call this straight away, before events are handled again.
    auto log = std::make_shared<UpdateLog>();
    model.addObserver(log, &UpdateLog::record);
    QString found;
    // The result of the wait is ignored on purpose: after a timeout found is still empty, and the
    // caller's comparison with an update name fails. If several of the names have arrived, the
    // earliest one recorded wins.
    waitUntil([&] {
        for (const QString &name : log->names()) {
            if (names.contains(name)) {
                found = name;
                return true;
            }
        }
        return false;
    });
    model.removeObserver(log);
    return found;
}

TEST_F(DatabaseModelTest, EditedClosedAndReopenedDatabaseKeepsEveryChange) {
    auto main = createMain();
    Model &model = *main->model();
    qint32 labelId = 0;
    model.executeTransaction([&](Model &m) {
        labelId = m.addLabelWithName(QStringLiteral("Home"), QStringLiteral("green"), true);
        return true;
    });
    const qint32 kept = addCard(model, QStringLiteral("Kept"), {labelId});
    const qint32 trashed = addCard(model, QStringLiteral("Trashed"));
    const qint32 gone = addCard(model, QStringLiteral("Gone"));
    model.executeTransaction([&](Model &m) {
        m.setCardWithIdHasStar(kept, true);
        // Deleting once only marks a card as deleted. Deleting a card that is already marked
        // removes it, which is why "Gone" is deleted twice.
        m.deleteCardWithId(trashed);
        m.deleteCardWithId(gone);
        m.deleteCardWithId(gone);
        m.saveRecord(XRecordBuilder().setItemId(999).setValue(QStringLiteral("checked")).build());
        return true;
    });
    // Maps the id of each remaining card to its time stamp. Comparing the whole map later catches
    // a lost card, an extra one and a stamp altered by saving or loading.
    QMap<qint32, qint64> stamps;
    for (const XCardPtr &card : model.cards())
        stamps.insert(card->itemId(), card->timeStamp());
    // The saves must have reached the file before another model reads it.
    finishAllTasks();

    // A new list over the same folder: new, unloaded models that read the file again.
    manager().create();
    auto reopened = manager().mainDatabaseModel();
    // Getting the same object back would prove nothing, since it still holds the edits in memory.
    ASSERT_NE(reopened, main);
    ASSERT_TRUE(reopened->loadDatabaseWithPassword(password, true));
    ASSERT_EQ(waitFor(*reopened, {Storage::UpdateName::loadDatabaseCompletion, Storage::UpdateName::loadDatabaseFail}),
              Storage::UpdateName::loadDatabaseCompletion);
    spinEventLoop(20);
    Model &again = *reopened->model();
    QMap<qint32, qint64> reread;
    for (const XCardPtr &card : again.cards())
        reread.insert(card->itemId(), card->timeStamp());
    EXPECT_EQ(reread, stamps);
    EXPECT_TRUE(again.cardWithId(kept)->hasStar());
    EXPECT_EQ(again.cardLabelNames(*again.cardWithId(kept)), QStringList{QStringLiteral("Home")});
    EXPECT_TRUE(again.labelWithId(labelId)->isPinToTop());
    EXPECT_TRUE(again.cardWithId(trashed)->isDeleted());
    EXPECT_FALSE(again.cardWithId(gone));
    EXPECT_EQ(again.recordWithId(999)->value(), QStringLiteral("checked"));
    // Only "Kept" carries the label, so the count after loading is 1.
    EXPECT_EQ(again.cardCountForLabelId(labelId), 1);
}

TEST_F(DatabaseModelTest, RenameKeepsTheDataAndMovesFilesAndKeychainItem) {
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    finishAllTasks();
    auto work = manager().databaseModelByName(QStringLiteral("Work"));
    ASSERT_TRUE(manager().setCurrentDatabaseModelWithName(QStringLiteral("Work")));
    // A marker in the configuration file: finding 7 under the new name shows that the settings
    // moved with the database.
    work->config()->setIntValue(7, Storage::ConfigKey::currentCard);
    const qint32 before = addCard(*work->model(), QStringLiteral("Before"));

    // Observes the proxy of the current database, so the completion must also get through there,
    // not just on the model itself.
    auto log = std::make_shared<UpdateLog>();
    manager().currentDatabaseModelProxy()->addObserver(log, &UpdateLog::record);
    work->renameDatabase(QStringLiteral("Home"));
    // An edit while the rename runs: its save goes out under the old name.
    const qint32 during = addCard(*work->model(), QStringLiteral("During"));
    EXPECT_TRUE(waitUntil([&] { return log->names().contains(Storage::UpdateName::renameDatabaseCompletion); }));
    // Lets the save posted during the rename run too. If it wrote to the old name, KestrovaWork.db
    // would exist again or the card would be missing from the new file.
    finishAllTasks();

    EXPECT_EQ(work->name(), QStringLiteral("Home"));
    EXPECT_FALSE(DatabaseUtils::fileExists(QStringLiteral("KestrovaWork.db")));
    EXPECT_FALSE(DatabaseUtils::fileExists(QStringLiteral("KestrovaWork.cfg")));
    EXPECT_TRUE(DatabaseUtils::fileExists(QStringLiteral("KestrovaHome.cfg")));
    EXPECT_EQ(work->config()->intValueForKey(Storage::ConfigKey::currentCard), 7);
    EXPECT_TRUE(keychainHasPassword(QStringLiteral("Home")));
    EXPECT_FALSE(keychainHasPassword(QStringLiteral("Work")));
    const auto file = readFile(QStringLiteral("Home"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(cardInFile(*file, before));
    EXPECT_TRUE(cardInFile(*file, during));
    // Still the current database, under its new name.
    EXPECT_EQ(manager().currentDatabaseName(), QStringLiteral("Home"));
    // The same model object is found under the new name, so pointers taken before the rename stay
    // valid.
    EXPECT_EQ(manager().databaseModelByName(QStringLiteral("Home")), work);
}

TEST_F(DatabaseModelTest, RenameToANameAnotherDatabaseHasFailsInAnyLetterCase) {
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Home"), password));
    finishAllTasks();
    auto work = manager().databaseModelByName(QStringLiteral("Work"));
    const QByteArray homeBytes = fileBytes(QStringLiteral("KestrovaHome.db"));

    // The targets are a taken name, the same name in another letter case, the main database's
    // empty name, and a name with a dot, which isn't accepted.
    for (const QString &target : {QStringLiteral("Home"), QStringLiteral("home"), QString(), QStringLiteral("a.b")}) {
        work->renameDatabase(target);
        // Waits in each round, so one rename has ended before the next starts. The fresh log
        // inside waitFor keeps an earlier failure from counting again.
        EXPECT_EQ(
            waitFor(*work, {Storage::UpdateName::renameDatabaseCompletion, Storage::UpdateName::renameDatabaseFail}),
            Storage::UpdateName::renameDatabaseFail)
            << target.toStdString();
    }
    EXPECT_EQ(work->name(), QStringLiteral("Work"));
    EXPECT_TRUE(DatabaseUtils::fileExists(QStringLiteral("KestrovaWork.db")));
    EXPECT_EQ(fileBytes(QStringLiteral("KestrovaHome.db")), homeBytes);
}

TEST_F(DatabaseModelTest, ChangedPasswordReencryptsTheFile) {
    // The main password is kept in the keychain only while fast unlock is on.
    SettingsModel::instance().setFastUnlock(1);
    auto main = createMain();
    const qint32 itemId = addCard(*main->model(), QStringLiteral("Mail"));
    finishAllTasks();

    auto log = std::make_shared<UpdateLog>();
    main->addObserver(log, &UpdateLog::record);
    main->changePassword(QStringLiteral("new one"));
    finishAllTasks();
    EXPECT_TRUE(log->names().contains(Storage::UpdateName::databasePasswordChange));
    // The password the database was created with no longer opens the file; only the new one does.
    EXPECT_FALSE(readFile(QString()));
    const auto file = readFile(QString(), QStringLiteral("new one"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(cardInFile(*file, itemId));
    EXPECT_EQ(PasswordStore::instance().loadPasswordForDatabaseName(QString()), QStringLiteral("new one"));
    // The settings instance is shared, so fast unlock is switched off again once the keychain has
    // been checked.
    SettingsModel::instance().setFastUnlock(0);

    // Unloaded: nothing happens.
    main->unloadDatabase();
    main->changePassword(QStringLiteral("third"));
    finishAllTasks();
    // The file still opens with "new one", so "third" was never applied to it.
    EXPECT_TRUE(readFile(QString(), QStringLiteral("new one")));
}

} // namespace
