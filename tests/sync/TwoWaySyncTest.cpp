/*
 * Runs whole synchronisations between two devices that share one stored copy and checks what ends
 * up in both databases and in the store. A run asks for the cloud revision, compares it and the
 * local file's revision with those recorded last time, and then downloads, merges or uploads as
 * needed. Results are judged by the last error code, the raw bytes of the files, the cloud
 * revision and the number of provider calls. The order of the sync() calls matters, because a
 * device learns of the other's changes only through the store.
 */
#include "SyncTestFixture.h"

#include "storage/DatabaseCipher.h"
#include "sync/DatabaseSynchronizer.h"

#include <QFile>
#include <functional>

namespace {

const QString otherPassword = QStringLiteral("battery staple");

} // namespace

TEST_F(SyncTest, ACardAddedOnOneDeviceReachesTheOtherAndAGhostStaysAGhost) {
    open(m_a);
    open(m_b);
    const qint32 card = addCard(m_a, QStringLiteral("Bank"));

    sync(m_a); // the first upload creates the cloud copy
    EXPECT_EQ(m_a.model->lastSyncError(), 0);
    EXPECT_TRUE(cloudRevision(m_a));
    EXPECT_EQ(m_a.model->cloud()->cloudFileRevision(), cloudRevision(m_a));
    sync(m_b);
    EXPECT_EQ(m_b.model->lastSyncError(), 0);
    EXPECT_TRUE(hasCard(m_b, card));
    // The merge changed B's document, so its observers are told; a run that finds nothing new
    // publishes no such update.
    EXPECT_TRUE(m_b.log->names().contains(QStringLiteral("database_update")));

    // The ghost must win over the live card that A still holds. B goes first to upload the ghost,
    // and A then merges it; in the opposite order A would not have seen it yet.
    deleteCard(m_b, card);
    sync(m_b);
    sync(m_a);
    EXPECT_FALSE(hasCard(m_a, card));
    EXPECT_TRUE(hasGhost(m_a, card));
    EXPECT_TRUE(hasGhost(m_b, card));
}

TEST_F(SyncTest, ASynchronisationWithNothingNewOnEitherSideTransfersNothing) {
    open(m_a);
    open(m_b);
    // The alternating runs let both devices catch up with each other's uploads, so the measured
    // run below starts with nothing left to move.
    sync(m_a);
    sync(m_b);
    sync(m_a);
    sync(m_b);

    for (Device *device : {&m_a, &m_b}) {
        // Earlier runs have already made calls, so the difference from this count is what matters.
        const int calls = driver(*device).providerCallCount();
        const auto revision = cloudRevision(*device);
        const QByteArray local = localBytes(*device);
        device->log->clear();
        sync(*device);
        EXPECT_EQ(driver(*device).providerCallCount() - calls, 1); // the revision request only
        EXPECT_EQ(cloudRevision(*device), revision);
        EXPECT_EQ(localBytes(*device), local);
        expectUpdates(*device->log,
                      {QStringLiteral("sync_database_start"), QStringLiteral("sync_database_completion")});
    }
}

TEST_F(SyncTest, AnUnchangedCloudCopyIsDownloadedAgainOnlyAfterEightWholeDays) {
    open(m_a);
    sync(m_a);
    const auto revision = cloudRevision(m_a);

    // One millisecond short of eight days counts as seven whole days, so the revision request is
    // the only call.
    Clock::advance(8 * dayMs - 1);
    int calls = driver(m_a).providerCallCount();
    sync(m_a);
    EXPECT_EQ(driver(m_a).providerCallCount() - calls, 1);

    // Advances by eight full days again, so the limit is reached even if the age were counted from
    // the run just made.
    Clock::advance(8 * dayMs);
    calls = driver(m_a).providerCallCount();
    const QByteArray local = localBytes(m_a);
    sync(m_a);
    // Revision and download; the merge finds nothing new, so nothing is saved or uploaded.
    EXPECT_EQ(driver(m_a).providerCallCount() - calls, 2);
    EXPECT_EQ(localBytes(m_a), local);
    EXPECT_EQ(cloudRevision(m_a), revision);
    EXPECT_EQ(m_a.model->lastSyncError(), 0);
}

TEST_F(SyncTest, AnEditSavedRightAfterAnUploadIsUploadedByTheNextSynchronisation) {
    open(m_a);
    open(m_b);
    sync(m_a);
    // Saved within the same second as the upload: the file's revision must still differ.
    const qint32 card = addCard(m_a, QStringLiteral("Mail"));
    // The cloud revision is still the one A recorded, so the changed revision of the local file is
    // the only sign that an upload is due.
    sync(m_a);
    sync(m_b);
    EXPECT_TRUE(hasCard(m_b, card));
}

TEST_F(SyncTest, AnUploadByTheOtherDeviceMeanwhileIsDetectedAndMergedNextTime) {
    open(m_a);
    open(m_b);
    sync(m_a);
    sync(m_b);
    sync(m_a);
    // Both devices now hold an edit that the other has not seen, so overwriting either copy would
    // lose a card.
    const qint32 fromA = addCard(m_a, QStringLiteral("From A"));
    const qint32 fromB = addCard(m_b, QStringLiteral("From B"));

    // B uploads its file between A's revision request and A's upload.
    const QByteArray bFile = localBytes(m_b);
    // The hook is given a running call index, so the moment to act is expressed relative to the
    // calls made so far.
    const int firstCall = driver(m_a).providerCallCount();
    driver(m_a).setRequestHook([&](int index) {
        if (index == firstCall + 1)
            driver(m_a).writeStoredFile(cloudFileName(), bFile);
    });
    sync(m_a);
    // Removed so that the following runs are undisturbed; the hook also refers to local variables
    // of this test.
    driver(m_a).setRequestHook({});
    EXPECT_EQ(m_a.model->lastSyncError(), SyncNames::ErrorCode::Transient);
    EXPECT_TRUE(m_a.model->lastSyncErrorInfo()->contains(SyncNames::revisionsDoNotMatch));
    EXPECT_EQ(cloudBytes(), bFile); // B's copy was not overwritten
    EXPECT_TRUE(hasCard(m_a, fromA));

    // The failed run is harmless to repeat: A now finds a new cloud revision, merges B's card and
    // uploads a copy holding both cards, which B then picks up.
    sync(m_a);
    EXPECT_EQ(m_a.model->lastSyncError(), 0);
    EXPECT_TRUE(hasCard(m_a, fromB));
    sync(m_b);
    EXPECT_TRUE(hasCard(m_b, fromA));
    EXPECT_TRUE(hasCard(m_b, fromB));
}

TEST_F(SyncTest, ACloudCopyUnderAnotherPasswordFailsWithCode3UntilTheOldPasswordIsGiven) {
    open(m_a);
    const qint32 card = addCard(m_a, QStringLiteral("Shared"));
    sync(m_a);
    open(m_b, otherPassword);
    const QByteArray bFile = localBytes(m_b);
    const auto revision = cloudRevision(m_a);

    sync(m_b);
    EXPECT_EQ(m_b.model->lastSyncError(), SyncNames::ErrorCode::WrongPassword);
    // Code 3 is what the model stores, while the database error that caused it, code 6, is kept in
    // the error text.
    EXPECT_TRUE(m_b.model->lastSyncErrorInfo()->contains(
        QStringLiteral("UnderlyingError={Error Domain=database_error Code=6")));
    // A failed decryption must leave both sides as they were: B's file byte for byte, and the
    // cloud copy at its old revision.
    EXPECT_EQ(localBytes(m_b), bFile);
    EXPECT_EQ(cloudRevision(m_b), revision);
    EXPECT_EQ(m_b.model->syncErrorText(), Strings::localized(QStringLiteral("passwords_mismatch_error")));

    // The password the cloud copy was made with: merged, and the copy is encrypted again with B's.
    m_b.model->changeCloudPassword(password);
    settle();
    EXPECT_EQ(m_b.model->lastSyncError(), 0);
    // The old password is needed for one successful run and is then forgotten, since the cloud
    // copy now uses B's own.
    EXPECT_FALSE(m_b.model->cloudPassword());
    EXPECT_TRUE(hasCard(m_b, card));
    EXPECT_NE(cloudRevision(m_b), revision);
    Error error;
    EXPECT_TRUE(DatabaseUtils::loadDatabaseFromData(cloudBytes(), otherPassword, &error))
        << error.toString().toStdString();
}

// A non-ASCII master password is written as UTF-8 (version 2); the other device reads the copy.
TEST_F(SyncTest, ACopyUnderANonAsciiPasswordIsReadByTheOtherDevice) {
    // Mixes characters of three UTF-8 bytes with an emoji that takes four and is a surrogate pair
    // in a QString.
    const QString cjk = QString::fromUtf8("中文密码🔑");
    open(m_a, cjk);
    const qint32 card = addCard(m_a, QStringLiteral("Shared"));
    sync(m_a);
    // Stops the test if the upload failed, because reading byte 2 of an empty array below would be
    // out of range.
    ASSERT_EQ(m_a.model->lastSyncError(), 0);
    // The byte at index 2 of the file holds the format version.
    EXPECT_EQ(quint8(cloudBytes().at(2)), 2);

    open(m_b, cjk);
    sync(m_b);
    EXPECT_EQ(m_b.model->lastSyncError(), 0);
    EXPECT_TRUE(hasCard(m_b, card));
    EXPECT_EQ(quint8(localBytes(m_b).at(2)), 2);
}

TEST_F(SyncTest, AWrongCloudPasswordFallsBackToTheLocalOne) {
    open(m_a);
    sync(m_a);
    Error error;
    // The cloud password is tried first and the local one second. Success with the second must
    // leave the error null, with no trace of the first failure.
    const auto document =
        DatabaseSynchronizer::decryptAndParseDatabase(cloudBytes(), QStringLiteral("not it"), password, &error);
    ASSERT_TRUE(document) << error.toString().toStdString();
    EXPECT_TRUE(error.isNull());
    // With no local password there is nothing to fall back to, so the decryption error is
    // returned.
    EXPECT_FALSE(
        DatabaseSynchronizer::decryptAndParseDatabase(cloudBytes(), QStringLiteral("not it"), std::nullopt, &error));
    EXPECT_EQ(error.code, Storage::ErrorCode::DecryptFailed);
}

TEST_F(SyncTest, RestoreWithoutACloudCopyFailsWithCode4AndTheNextSynchronisationUploads) {
    open(m_a);
    const QByteArray local = localBytes(m_a);
    use(m_a);
    m_a.model->restoreFromCloud();
    settle();
    EXPECT_EQ(m_a.model->lastSyncError(), SyncNames::ErrorCode::NoCloudCopy);
    EXPECT_EQ(m_a.model->lastSyncErrorInfo(), QStringLiteral("Error Domain=sync_error Code=4"));
    EXPECT_EQ(localBytes(m_a), local);

    // The failed restore does not block later runs: this one finds no cloud copy and uploads the
    // local file unchanged, so the bytes are equal.
    sync(m_a);
    EXPECT_EQ(m_a.model->lastSyncError(), 0);
    EXPECT_EQ(cloudBytes(), local);

    // B's password differs from the one the copy was made with, and restoring still works because
    // the file is taken over as it is, without a merge.
    open(m_b, otherPassword);
    m_b.model->restoreFromCloud();
    settle();
    EXPECT_EQ(m_b.model->lastSyncError(), 0);
    EXPECT_EQ(localBytes(m_b), local);
    // Both revisions are recorded after a restore, so that the copy just fetched does not look
    // like a change on either side.
    EXPECT_EQ(m_b.model->cloud()->cloudFileRevision(), cloudRevision(m_b));
    EXPECT_EQ(m_b.model->cloud()->localFileRevision(), DatabaseSynchronizer::localFileRevision(m_b.model->path()));
}

TEST_F(SyncTest, OverwriteIgnoresTheRevisionAndDeleteOfNothingSucceeds) {
    open(m_a);
    open(m_b);
    sync(m_a);
    addCard(m_b, QStringLiteral("Newer"));
    sync(m_b);

    use(m_a);
    // B's upload made the revision A recorded out of date. An ordinary upload would fail with code
    // 1 in that case, but overwriting replaces the copy, and B's new card is no longer in it.
    m_a.model->overwriteCloudDatabase();
    settle();
    EXPECT_EQ(m_a.model->lastSyncError(), 0);
    EXPECT_EQ(cloudBytes(), localBytes(m_a));
    EXPECT_EQ(m_a.model->cloud()->cloudFileRevision(), cloudRevision(m_a));

    m_a.model->deleteInCloud();
    settle();
    EXPECT_EQ(m_a.model->lastSyncError(), 0);
    EXPECT_FALSE(cloudRevision(m_a));
    // The recorded revision is dropped along with the copy, so A does not go on comparing against
    // a file that is gone.
    EXPECT_FALSE(m_a.model->cloud()->cloudFileRevision());
    m_a.model->deleteInCloud();
    settle();
    EXPECT_EQ(m_a.model->lastSyncError(), 0);
}

TEST_F(SyncTest, AMergeNeedsALoadedDatabase) {
    open(m_a);
    open(m_b);
    sync(m_a);
    // The cloud copy from A has to be merged, and without a loaded document there is nothing to
    // merge it into, so the run fails with code 1.
    m_b.model->unloadDatabase();
    sync(m_b);
    EXPECT_EQ(m_b.model->lastSyncError(), SyncNames::ErrorCode::Transient);
    EXPECT_FALSE(m_b.model->cloud()->cloudFileRevision()); // nothing was recorded as merged
}

TEST_F(SyncTest, LocalRevisionIsTheModificationTimeInUtcOrNone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.db"));
    EXPECT_FALSE(DatabaseSynchronizer::localFileRevision(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    // Opened again because the time can only be set on an open file. The content was written and
    // closed first, so no later write moves the time, and ReadWrite keeps the content.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(DatabaseSynchronizer::localFileRevision(path), QStringLiteral("2023-11-14 22:13:20.123 +0000"));
}

TEST_F(SyncTest, ADamagedCloudCopyIsReplacedByTheLocalOneInsteadOfAskingForAPassword) {
    const int header = DatabaseCipher::headerSize;
    // Each entry turns a good copy into a damaged one. The cases cover an unrecognised start, a
    // file cut within or just after the header, and a file of full length whose content is wrong.
    const std::vector<std::pair<const char *, std::function<QByteArray(QByteArray)>>> damages = {
        {"bad magic", [](QByteArray bytes) { return bytes.replace(0, 1, "x"); }},
        {"cut in the header", [](QByteArray bytes) { return bytes.left(100); }},
        {"cut in the payload", [header](QByteArray bytes) { return bytes.left(header + 40); }},
        {"payload does not inflate",
         [header](QByteArray bytes) {
             // XOR with a value other than zero is certain to change the byte, whatever it was,
             // and the length stays the same.
             bytes[header + 20] = char(bytes[header + 20] ^ 0x5a);
             return bytes;
         }},
    };
    open(m_a);
    open(m_b);
    const qint32 fromA = addCard(m_a, QStringLiteral("From A"));
    sync(m_a);
    sync(m_b);
    for (const auto &[what, damage] : damages) {
        SCOPED_TRACE(what);
        // Written straight into the store folder, bypassing the driver, so neither device knows of
        // the change. Each pass damages the copy that the previous pass repaired.
        QFile file(m_store.filePath(cloudFileName()));
        const QByteArray damaged = damage(cloudBytes());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        const qint32 fromB = addCard(m_b, QString::fromLatin1(what));

        sync(m_b);
        // No error is expected, in contrast to a copy under another password, which gives code 3
        // and leaves the cloud untouched.
        EXPECT_EQ(m_b.model->lastSyncError(), 0) << m_b.model->lastSyncErrorInfo().value_or(QString()).toStdString();
        Error error;
        EXPECT_TRUE(DatabaseUtils::loadDatabaseFromData(cloudBytes(), password, &error))
            << error.toString().toStdString();
        sync(m_a);
        EXPECT_EQ(m_a.model->lastSyncError(), 0);
        // A's card survives because B had merged it earlier and uploads its whole local database,
        // together with the card added in this pass.
        EXPECT_TRUE(hasCard(m_a, fromA));
        EXPECT_TRUE(hasCard(m_a, fromB));
    }
}
