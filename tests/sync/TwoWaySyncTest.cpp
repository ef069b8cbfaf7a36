#include "SyncTestFixture.h"

#include "storage/DatabaseCipher.h"
#include "sync/DatabaseSynchronizer.h"

#include <QFile>
#include <functional>

namespace {

const QString otherPassword = QStringLiteral("battery staple");

} // namespace

TEST_F(SyncTest, ACardAddedOnOneDeviceReachesTheOtherAndAGhostStaysAGhost) {
    open(a);
    open(b);
    const qint32 card = addCard(a, QStringLiteral("Bank"));

    sync(a); // the first upload creates the cloud copy
    EXPECT_EQ(a.model->lastSyncError(), 0);
    EXPECT_TRUE(cloudRevision(a));
    EXPECT_EQ(a.model->cloud()->cloudFileRevision(), cloudRevision(a));
    sync(b);
    EXPECT_EQ(b.model->lastSyncError(), 0);
    EXPECT_TRUE(hasCard(b, card));
    EXPECT_TRUE(b.log->names().contains(QStringLiteral("database_update")));

    deleteCard(b, card);
    sync(b);
    sync(a);
    EXPECT_FALSE(hasCard(a, card));
    EXPECT_TRUE(hasGhost(a, card));
    EXPECT_TRUE(hasGhost(b, card));
}

TEST_F(SyncTest, ASynchronisationWithNothingNewOnEitherSideTransfersNothing) {
    open(a);
    open(b);
    sync(a);
    sync(b);
    sync(a);
    sync(b);

    for (Device *device : {&a, &b}) {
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
    open(a);
    sync(a);
    const auto revision = cloudRevision(a);

    Clock::advance(8 * dayMs - 1);
    int calls = driver(a).providerCallCount();
    sync(a);
    EXPECT_EQ(driver(a).providerCallCount() - calls, 1);

    Clock::advance(8 * dayMs);
    calls = driver(a).providerCallCount();
    const QByteArray local = localBytes(a);
    sync(a);
    // Revision and download; the merge finds nothing new, so nothing is saved or uploaded.
    EXPECT_EQ(driver(a).providerCallCount() - calls, 2);
    EXPECT_EQ(localBytes(a), local);
    EXPECT_EQ(cloudRevision(a), revision);
    EXPECT_EQ(a.model->lastSyncError(), 0);
}

TEST_F(SyncTest, AnEditSavedRightAfterAnUploadIsUploadedByTheNextSynchronisation) {
    open(a);
    open(b);
    sync(a);
    // Saved within the same second as the upload: the file's revision must still differ.
    const qint32 card = addCard(a, QStringLiteral("Mail"));
    sync(a);
    sync(b);
    EXPECT_TRUE(hasCard(b, card));
}

TEST_F(SyncTest, AnUploadByTheOtherDeviceMeanwhileIsDetectedAndMergedNextTime) {
    open(a);
    open(b);
    sync(a);
    sync(b);
    sync(a);
    const qint32 fromA = addCard(a, QStringLiteral("From A"));
    const qint32 fromB = addCard(b, QStringLiteral("From B"));

    // B uploads its file between A's revision request and A's upload.
    const QByteArray bFile = localBytes(b);
    const int firstCall = driver(a).providerCallCount();
    driver(a).setRequestHook([&](int index) {
        if (index == firstCall + 1)
            driver(a).writeStoredFile(cloudFileName(), bFile);
    });
    sync(a);
    driver(a).setRequestHook({});
    EXPECT_EQ(a.model->lastSyncError(), SyncNames::ErrorCode::Transient);
    EXPECT_TRUE(a.model->lastSyncErrorInfo()->contains(SyncNames::revisionsDoNotMatch));
    EXPECT_EQ(cloudBytes(), bFile); // B's copy was not overwritten
    EXPECT_TRUE(hasCard(a, fromA));

    sync(a);
    EXPECT_EQ(a.model->lastSyncError(), 0);
    EXPECT_TRUE(hasCard(a, fromB));
    sync(b);
    EXPECT_TRUE(hasCard(b, fromA));
    EXPECT_TRUE(hasCard(b, fromB));
}

TEST_F(SyncTest, ACloudCopyUnderAnotherPasswordFailsWithCode3UntilTheOldPasswordIsGiven) {
    open(a);
    const qint32 card = addCard(a, QStringLiteral("Shared"));
    sync(a);
    open(b, otherPassword);
    const QByteArray bFile = localBytes(b);
    const auto revision = cloudRevision(a);

    sync(b);
    EXPECT_EQ(b.model->lastSyncError(), SyncNames::ErrorCode::WrongPassword);
    EXPECT_TRUE(
        b.model->lastSyncErrorInfo()->contains(QStringLiteral("UnderlyingError={Error Domain=database_error Code=6")));
    EXPECT_EQ(localBytes(b), bFile);
    EXPECT_EQ(cloudRevision(b), revision);
    EXPECT_EQ(b.model->syncErrorText(), Strings::localized(QStringLiteral("passwords_mismatch_error")));

    // The password the cloud copy was made with: merged, and the copy is encrypted again with B's.
    b.model->changeCloudPassword(password);
    settle();
    EXPECT_EQ(b.model->lastSyncError(), 0);
    EXPECT_FALSE(b.model->cloudPassword());
    EXPECT_TRUE(hasCard(b, card));
    EXPECT_NE(cloudRevision(b), revision);
    Error error;
    EXPECT_TRUE(DatabaseUtils::loadDatabaseFromData(cloudBytes(), otherPassword, &error))
        << error.toString().toStdString();
}

TEST_F(SyncTest, AWrongCloudPasswordFallsBackToTheLocalOne) {
    open(a);
    sync(a);
    Error error;
    const auto document =
        DatabaseSynchronizer::decryptAndParseDatabase(cloudBytes(), QStringLiteral("not it"), password, &error);
    ASSERT_TRUE(document) << error.toString().toStdString();
    EXPECT_TRUE(error.isNull());
    EXPECT_FALSE(
        DatabaseSynchronizer::decryptAndParseDatabase(cloudBytes(), QStringLiteral("not it"), std::nullopt, &error));
    EXPECT_EQ(error.code, Storage::ErrorCode::DecryptFailed);
}

TEST_F(SyncTest, RestoreWithoutACloudCopyFailsWithCode4AndTheNextSynchronisationUploads) {
    open(a);
    const QByteArray local = localBytes(a);
    use(a);
    a.model->restoreFromCloud();
    settle();
    EXPECT_EQ(a.model->lastSyncError(), SyncNames::ErrorCode::NoCloudCopy);
    EXPECT_EQ(a.model->lastSyncErrorInfo(), QStringLiteral("Error Domain=sync_error Code=4"));
    EXPECT_EQ(localBytes(a), local);

    sync(a);
    EXPECT_EQ(a.model->lastSyncError(), 0);
    EXPECT_EQ(cloudBytes(), local);

    open(b, otherPassword);
    b.model->restoreFromCloud();
    settle();
    EXPECT_EQ(b.model->lastSyncError(), 0);
    EXPECT_EQ(localBytes(b), local);
    EXPECT_EQ(b.model->cloud()->cloudFileRevision(), cloudRevision(b));
    EXPECT_EQ(b.model->cloud()->localFileRevision(), DatabaseSynchronizer::localFileRevision(b.model->path()));
}

TEST_F(SyncTest, OverwriteIgnoresTheRevisionAndDeleteOfNothingSucceeds) {
    open(a);
    open(b);
    sync(a);
    addCard(b, QStringLiteral("Newer"));
    sync(b);

    use(a);
    a.model->overwriteCloudDatabase();
    settle();
    EXPECT_EQ(a.model->lastSyncError(), 0);
    EXPECT_EQ(cloudBytes(), localBytes(a));
    EXPECT_EQ(a.model->cloud()->cloudFileRevision(), cloudRevision(a));

    a.model->deleteInCloud();
    settle();
    EXPECT_EQ(a.model->lastSyncError(), 0);
    EXPECT_FALSE(cloudRevision(a));
    EXPECT_FALSE(a.model->cloud()->cloudFileRevision());
    a.model->deleteInCloud();
    settle();
    EXPECT_EQ(a.model->lastSyncError(), 0);
}

TEST_F(SyncTest, AMergeNeedsALoadedDatabase) {
    open(a);
    open(b);
    sync(a);
    b.model->unloadDatabase();
    sync(b);
    EXPECT_EQ(b.model->lastSyncError(), SyncNames::ErrorCode::Transient);
    EXPECT_FALSE(b.model->cloud()->cloudFileRevision()); // nothing was recorded as merged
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
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(DatabaseSynchronizer::localFileRevision(path), QStringLiteral("2023-11-14 22:13:20.123 +0000"));
}

TEST_F(SyncTest, ADamagedCloudCopyIsReplacedByTheLocalOneInsteadOfAskingForAPassword) {
    const int header = DatabaseCipher::headerSize;
    const std::vector<std::pair<const char *, std::function<QByteArray(QByteArray)>>> damages = {
        {"bad magic", [](QByteArray bytes) { return bytes.replace(0, 1, "x"); }},
        {"cut in the header", [](QByteArray bytes) { return bytes.left(100); }},
        {"cut in the payload", [header](QByteArray bytes) { return bytes.left(header + 40); }},
        {"payload does not inflate",
         [header](QByteArray bytes) {
             bytes[header + 20] = char(bytes[header + 20] ^ 0x5a);
             return bytes;
         }},
    };
    open(a);
    open(b);
    const qint32 fromA = addCard(a, QStringLiteral("From A"));
    sync(a);
    sync(b);
    for (const auto &[what, damage] : damages) {
        SCOPED_TRACE(what);
        QFile file(store.filePath(cloudFileName()));
        const QByteArray damaged = damage(cloudBytes());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        const qint32 fromB = addCard(b, QString::fromLatin1(what));

        sync(b);
        EXPECT_EQ(b.model->lastSyncError(), 0) << b.model->lastSyncErrorInfo().value_or(QString()).toStdString();
        Error error;
        EXPECT_TRUE(DatabaseUtils::loadDatabaseFromData(cloudBytes(), password, &error))
            << error.toString().toStdString();
        sync(a);
        EXPECT_EQ(a.model->lastSyncError(), 0);
        EXPECT_TRUE(hasCard(a, fromA));
        EXPECT_TRUE(hasCard(a, fromB));
    }
}
