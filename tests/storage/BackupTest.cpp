/*
 * Checks copying databases out to a backup folder and back in, both by explicit request and by
 * timer. The fixture gives each test an empty temporary folder and a log observing the shared
 * automatic backup model. Most tests change settings or call the database, let queued work run
 * with finishAllTasks, waitFor or spinEventLoop, and only then look at the folder, the settings
 * and the recorded updates. Order matters: what reaches the disk or the timer is visible only
 * after that draining.
 */
#include "AppStateFixture.h"

#include "storage/AutoBackupModel.h"
#include "storage/BackupTask.h"
#include "support/FileMode.h"

#include <QDir>
#include <QUrl>

namespace {

// Builds a separate string from the UTF-8 bytes, so the text stays usable after the database has
// been released.
QString documentText(const XDatabase &database) {
    return QString::fromUtf8(database.data());
}

} // namespace

// The model under test is reached through instance() and outlives a single test, so the fixture
// stops its timer on both sides and takes its own observer away again.
class BackupTest : public AppStateTest {
protected:
    void SetUp() override {
        AppStateTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on the
        // folder existing.
        ASSERT_TRUE(m_backups.isValid());
        AutoBackupModel::instance().stopBackupTimer();
        AutoBackupModel::instance().addObserver(m_log, &UpdateLog::record);
    }

    void TearDown() override {
        AutoBackupModel::instance().removeObserver(m_log);
        AutoBackupModel::instance().stopBackupTimer();
        AppStateTest::TearDown();
    }

    // Hidden files are listed too, so a leftover dot file next to a backup would show up in the
    // comparisons. The order is by name.
    QStringList backupFiles() const { return QDir(m_backups.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Waits for the update and answers its object as a string.
    QString waitFor(const std::shared_ptr<UpdateLog> &updates, const QString &name) {
        // Stays empty if the wait ends without a match, or if the matching update carries
        // something other than a string. Callers that compare the answer with a path therefore
        // fail in both cases.
        QString object;
        waitUntil([&] {
            // The log is searched from its beginning on each poll, so an update that arrived
            // before the call counts as well, and the earliest one with the name wins.
            for (const Update &update : updates->updates()) {
                if (update.name == name) {
                    if (const auto *text = update.objectAs<QString>())
                        object = *text;
                    return true;
                }
            }
            return false;
        });
        return object;
    }

    // Separate from the directory that holds the databases, so a listing shows backups only.
    // QTemporaryDir deletes it along with the fixture.
    QTemporaryDir m_backups;
    std::shared_ptr<UpdateLog> m_log = std::make_shared<UpdateLog>();
};

TEST_F(BackupTest, AManualBackupDecryptsToTheSameDocumentAndReplacesAnOlderFile) {
    const auto main = createMain();
    addCard(*main->model(), QStringLiteral("Mail"));
    // The new card has to be in the database file before the backup, because the file on disk is
    // what the copy is compared with below.
    finishAllTasks();
    auto updates = std::make_shared<UpdateLog>();
    main->addObserver(updates, &UpdateLog::record);

    const QString target = m_backups.filePath(QStringLiteral("chosen.db"));
    // The target exists beforehand with unrelated content, so the backup must overwrite it rather
    // than fail or pick another name.
    QFile older(target);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("an older file the user agreed to replace");
    older.close();

    main->backupDatabaseToUrl(QUrl::fromLocalFile(target));
    EXPECT_EQ(waitFor(updates, Storage::UpdateName::backupDatabaseCompletion), target);

    Error error;
    // Both files are decrypted before they are compared, so the test asks for the same document
    // and not for the same encrypted bytes.
    const auto bytes =
        DatabaseUtils::loadDatabaseFromData(fileBytes(DatabaseUtils::databaseFileNameForName({})), password, &error);
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const auto copied = DatabaseUtils::loadDatabaseFromData(copy.readAll(), password, &error);
    ASSERT_TRUE(bytes && copied) << error.toString().toStdString();
    EXPECT_EQ(*copied, *bytes);
    // Read and write for the owner alone, whatever mode the older file was created with.
    EXPECT_EQ(fileMode(target), 0600);
    // Nothing but the backup is left in the folder.
    EXPECT_EQ(backupFiles(), QStringList{QStringLiteral("chosen.db")});
}

TEST_F(BackupTest, AManualBackupIntoAMissingFolderFailsWithTheCopyError) {
    const auto main = createMain();
    auto updates = std::make_shared<UpdateLog>();
    main->addObserver(updates, &UpdateLog::record);
    // The subfolder "gone" is never created, so the target cannot be written. The failure update
    // carries its message as a string, and the message has to name the path.
    main->backupDatabaseToUrl(QUrl::fromLocalFile(m_backups.filePath(QStringLiteral("gone/chosen.db"))));
    const QString error = waitFor(updates, Storage::UpdateName::backupDatabaseFail);
    EXPECT_TRUE(error.contains(QStringLiteral("gone"))) << error.toStdString();
}

TEST_F(BackupTest, ARestoreReplacesTheDatabaseUnloadsItAndOpensOnlyWithTheRestoredPassword) {
    const auto main = createMain();
    addCard(*main->model(), QStringLiteral("Before"));
    finishAllTasks();
    const QString backup = m_backups.filePath(QStringLiteral("backup.db"));
    main->backupDatabaseToUrl(QUrl::fromLocalFile(backup));
    finishAllTasks();
    // Taken after the backup has finished and before the next edit, so it is the exact text the
    // restore must bring back.
    const QString backedUp = documentText(*readFile({}));

    // Later: another card and a new master password.
    addCard(*main->model(), QStringLiteral("After"));
    main->changePassword(QStringLiteral("new password"));
    finishAllTasks();
    // Proves that the new password really was in force on disk. Without it, the later refusal of
    // that password would say nothing about the restore.
    ASSERT_TRUE(readFile({}, QStringLiteral("new password")));

    auto updates = std::make_shared<UpdateLog>();
    main->addObserver(updates, &UpdateLog::record);
    main->restoreDatabaseFromUrl(QUrl::fromLocalFile(backup), true);
    EXPECT_EQ(waitFor(updates, Storage::UpdateName::restoreDatabaseCompletion), backup);
    EXPECT_FALSE(main->isLoaded());

    // Tried first, while nothing is loaded: the restored file goes by the password it was backed
    // up with, so the later one must fail to decrypt.
    EXPECT_FALSE(main->loadDatabaseWithPassword(QStringLiteral("new password"), false));
    EXPECT_EQ(main->loadDatabaseError(), Storage::ErrorCode::DecryptFailed);
    main->loadDatabaseWithPassword(password, false);
    ASSERT_TRUE(main->isLoaded());
    // getDatabase is paired with the release below, and the text is copied out between the two.
    const auto document = main->getDatabase();
    const QString restored = documentText(*document);
    main->releaseDatabaseAndNotifyUpdate(false);
    EXPECT_EQ(restored, backedUp);
    EXPECT_TRUE(restored.contains(QStringLiteral("Before")));
    EXPECT_FALSE(restored.contains(QStringLiteral("After")));
}

TEST_F(BackupTest, AFailedRestoreLeavesTheDatabaseFileByteForByteAndNoTemporaryFile) {
    const auto main = createMain();
    const QString mainFile = DatabaseUtils::databaseFileNameForName({});
    // Snapshots of the file's bytes and of the directory's names, taken before the attempt, to be
    // compared once the failure has been reported.
    const QByteArray before = fileBytes(mainFile);
    const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::Files);
    auto updates = std::make_shared<UpdateLog>();
    main->addObserver(updates, &UpdateLog::record);

    main->restoreDatabaseFromUrl(QUrl::fromLocalFile(m_backups.filePath(QStringLiteral("missing.db"))), false);
    EXPECT_FALSE(waitFor(updates, Storage::UpdateName::restoreDatabaseFail).isEmpty());
    EXPECT_EQ(fileBytes(mainFile), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), filesBefore);
    // Unlike a successful restore, a failed one keeps the open database loaded.
    EXPECT_TRUE(main->isLoaded());
}

TEST_F(BackupTest, TheTimerWaitsFromTheLastBackupOrOneSecond) {
    settings().setBackupLocation(m_backups.path());
    settings().setBackupInterval(7);
    struct Case {
        std::optional<qint64> lastBackupDaysAgo;
        qint64 expectedDelayMs;
    };
    // With an interval of 7 days, a backup 2 days old leaves 5 days to wait. One 7 days old has 0
    // left and one 8 days old is overdue, and both get the one-second delay, as does having no
    // backup at all.
    for (const Case &c : {Case{std::nullopt, 1000}, Case{8, 1000}, Case{2, 5 * dayMs}, Case{7, 1000}}) {
        settings().setLastBackupTime(c.lastBackupDaysAgo ? at(Clock::nowMs() - *c.lastBackupDaysAgo * dayMs)
                                                         : QDateTime());
        AutoBackupModel::instance().startBackupTimer();
        EXPECT_TRUE(AutoBackupModel::instance().isBackupTimerPending());
        EXPECT_EQ(AutoBackupModel::instance().nextBackupTime(), at(Clock::nowMs() + c.expectedDelayMs));
    }
    // An interval of 0 turns automatic backups off. The model reacts to the setting's update, so
    // the event loop has to run before the timer is checked.
    settings().setBackupInterval(0);
    spinEventLoop(20);
    EXPECT_FALSE(AutoBackupModel::instance().isBackupTimerPending());
    EXPECT_EQ(AutoBackupModel::instance().nextBackupTime(), std::nullopt);
}

TEST_F(BackupTest, AutomaticBackupsRunOnTheIntervalWithDatedNamesAndKeepOlderOnes) {
    // Early in a day, so that the day does not change while tasks are drained.
    Clock::setManual(startMs + 10 * 3600 * 1000);
    createMain();
    createExtra(QStringLiteral("Work"));
    const QString day = QDateTime::fromMSecsSinceEpoch(Clock::nowMs()).toString(QStringLiteral("yyyy-MM-dd"));
    settings().setBackupLocation(m_backups.path());
    settings().setBackupInterval(1);
    spinEventLoop(20); // the settings' updates arm the timer: no backup yet, so it is due in a second
    ASSERT_TRUE(AutoBackupModel::instance().isBackupTimerPending());

    // One millisecond short of the 1000 ms delay nothing may be written; the next advance by 1
    // reaches it exactly.
    Clock::advance(999);
    spinEventLoop(20);
    EXPECT_TRUE(backupFiles().isEmpty());
    Clock::advance(1);
    // Kept because the recorded last backup time must be the moment the timer fired.
    const qint64 firedMs = Clock::nowMs();
    EXPECT_EQ(waitFor(m_log, Storage::UpdateName::autoBackupDatabaseCompletion),
              m_backups.filePath(QStringLiteral("Kestrova_%1.db").arg(day)));
    // The update waited for names the main database's copy; the copy of "Work" may still be
    // queued.
    finishAllTasks();
    // "KestrovaWork_" sorts before "Kestrova_" because 'W' (0x57) comes before '_' (0x5F).
    EXPECT_EQ(backupFiles(),
              (QStringList{QStringLiteral("KestrovaWork_%1.db").arg(day), QStringLiteral("Kestrova_%1.db").arg(day)}));
    EXPECT_EQ(m_log->names().first(), Storage::UpdateName::autoBackupDatabaseStart);
    EXPECT_FALSE(settings().isLastBackupFailed());
    EXPECT_EQ(settings().lastBackupTime(), at(firedMs));
    EXPECT_TRUE(AutoBackupModel::instance().isBackupTimerPending());
    EXPECT_TRUE(readFile({}));
    QFile backup(m_backups.filePath(QStringLiteral("Kestrova_%1.db").arg(day)));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    // An automatic backup is compared in its encrypted form: it must equal the database file byte
    // for byte.
    EXPECT_EQ(backup.readAll(), fileBytes(DatabaseUtils::databaseFileNameForName({})));

    // Two more the same day: "(1)" and "(2)"; none of the older ones goes.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(AutoBackupModel::instance().backupNow());
        finishAllTasks();
    }
    // Two databases, each with one timed and two requested copies: 2 + 2 * 2 = 6 files.
    EXPECT_EQ(backupFiles().size(), 6);
    EXPECT_TRUE(backupFiles().contains(QStringLiteral("Kestrova_%1(1).db").arg(day)));
    EXPECT_TRUE(backupFiles().contains(QStringLiteral("Kestrova_%1(2).db").arg(day)));
    EXPECT_TRUE(backupFiles().contains(QStringLiteral("KestrovaWork_%1(2).db").arg(day)));
}

// A location and a main database are enough for a backup on request; isAvailable stays false
// because no interval is set. Only the main database exists here, hence a single file.
TEST_F(BackupTest, BackingUpNowWithoutAnIntervalBacksUpAndArmsNoTimer) {
    createMain();
    settings().setBackupLocation(m_backups.path());
    spinEventLoop(20);
    EXPECT_TRUE(AutoBackupModel::instance().canBackupNow());
    EXPECT_FALSE(AutoBackupModel::instance().isAvailable());
    ASSERT_TRUE(AutoBackupModel::instance().backupNow());
    finishAllTasks();
    EXPECT_EQ(backupFiles().size(), 1);
    EXPECT_FALSE(AutoBackupModel::instance().isBackupTimerPending());
}

TEST_F(BackupTest, BackingUpNowWithoutAMainDatabaseDoesNothingButRearmTheTimer) {
    settings().setBackupLocation(m_backups.path());
    settings().setBackupInterval(3);
    spinEventLoop(20);
    // The settings have just armed the timer. Stopping it makes sure that the pending timer seen
    // below comes from backupNow, which rearms it even while answering false.
    AutoBackupModel::instance().stopBackupTimer();
    EXPECT_FALSE(AutoBackupModel::instance().backupNow());
    EXPECT_TRUE(AutoBackupModel::instance().isBackupTimerPending());
    finishAllTasks();
    EXPECT_TRUE(backupFiles().isEmpty());
}

// backupNow answers true because the task was started; the missing folder shows up only later, as
// an update. The failed attempt still counts as the last backup time, so the next try is a full
// interval of 2 days away and not one second.
TEST_F(BackupTest, AMissingFolderFailsTheAutomaticBackupAndStartsANewPeriod) {
    createMain();
    const QString gone = m_backups.filePath(QStringLiteral("gone"));
    settings().setBackupLocation(gone);
    settings().setBackupInterval(2);
    spinEventLoop(20);
    ASSERT_TRUE(AutoBackupModel::instance().backupNow());
    // The answer is dropped because this update carries an Error and not a string; the object is
    // read from the log below.
    waitFor(m_log, Storage::UpdateName::autoBackupDatabaseFail);
    spinEventLoop(20);
    EXPECT_TRUE(settings().isLastBackupFailed());
    EXPECT_EQ(settings().lastBackupTime(), at(Clock::nowMs()));
    EXPECT_EQ(AutoBackupModel::instance().nextBackupTime(), at(Clock::nowMs() + 2 * dayMs));
    const auto *error = m_log->updates().last().objectAs<Error>();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->description.contains(gone));
}

// With nothing set there is no location. Afterwards the setting's bytes are read back as the UTF-8
// path.
TEST_F(BackupTest, TheBookmarkSettingHoldsTheFolderPath) {
    EXPECT_EQ(BackupTask::loadLocation(), std::nullopt);
    settings().setBackupLocationBookmark(m_backups.path().toUtf8());
    EXPECT_EQ(BackupTask::loadLocation(), m_backups.path());
}

TEST_F(BackupTest, ShowingTheFolderRevealsOnlyAnExistingDirectory) {
    QStringList revealed;
    AutoBackupModel::revealSeam.plug([&](const QString &folder) { revealed << folder; });
    // With no location set the call answers true without revealing a folder, as the single entry
    // in the final list shows.
    EXPECT_TRUE(AutoBackupModel::instance().showBackupLocation());
    settings().setBackupLocation(m_backups.filePath(QStringLiteral("gone")));
    EXPECT_FALSE(AutoBackupModel::instance().showBackupLocation());
    settings().setBackupLocation(m_backups.path());
    EXPECT_TRUE(AutoBackupModel::instance().showBackupLocation());
    // The seam is static and the plugged lambda refers to a local list, so it has to be unplugged
    // before the test returns.
    AutoBackupModel::revealSeam.plug({});
    EXPECT_EQ(revealed, QStringList{m_backups.path()});
}
