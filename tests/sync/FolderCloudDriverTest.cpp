/*
 * Runs a folder-backed cloud driver through the Cloud interface: missing files, revision checks
 * between two devices, listing, and requests that fail or hang. Requests go through the fixture's
 * queue helpers, and results are compared with the file in the store folder, so both the answer
 * and its effect on disk are checked. Clouds made in one test share that folder, which lets two of
 * them stand for two devices. The time-out test moves a manual clock instead of waiting.
 */
#include "CloudTestFixture.h"

#include "platform/Clock.h"
#include "sync/SyncError.h"

#include <QDir>
#include <QFile>

namespace {

class FolderCloudDriverTest : public CloudTest {
protected:
    // An empty result is an answer here, meaning that the file is absent. A failed request would
    // look the same, so the error is checked to keep the two apart.
    std::optional<QString> revision(Cloud &cloud) {
        Error error;
        auto answer = onQueue([&] { return cloud.fileRevision(m_file, &error); });
        EXPECT_TRUE(error.isNull()) << error.toString().toStdString();
        return answer;
    }
    // The expected revision is the one the caller believes is current. nullopt claims that no file
    // exists, so it creates a file but is refused when one is already there.
    std::optional<QString> upload(Cloud &cloud, const QByteArray &data, const std::optional<QString> &expected,
                                  Error *error = nullptr) {
        return onQueue([&] { return cloud.uploadFile(m_file, data, expected, error); });
    }
    // Reads the store folder directly, past the driver. A missing file and an empty one both give
    // an empty array.
    QByteArray stored() const {
        QFile f(QDir(m_store.path()).filePath(m_file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    const QString m_file = QStringLiteral("Kestrova.db");
    // An owner of its own for the second cloud, so that the two devices have only the store folder
    // in common.
    TestCloudOwner m_otherDevice{QStringLiteral("CloudOtherDevice")};
};

} // namespace

TEST_F(FolderCloudDriverTest, MissingFileHasNoRevisionAndNoError) {
    auto cloud = makeCloud(QStringLiteral("webdav"));
    EXPECT_FALSE(revision(*cloud).has_value());

    // Asking for the revision of a missing file is a normal question, but downloading it is an
    // error with its own description.
    Error error;
    EXPECT_FALSE(onQueue([&] { return cloud->downloadFile(m_file, &error); }).has_value());
    EXPECT_EQ(error.description, FolderCloudDriver::notFound);
    EXPECT_FALSE(onQueue([&] { return cloud->deleteFile(m_file, &error); }));
    EXPECT_FALSE(error.isNull());
}

TEST_F(FolderCloudDriverTest, TwoDevicesSeeEveryUploadAsANewRevision) {
    auto deviceA = makeCloud(QStringLiteral("webdav"));
    auto deviceB = makeCloud(QStringLiteral("webdav"), Cloud::Authenticated, &m_otherDevice);

    const auto first = upload(*deviceA, "one", std::nullopt);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(revision(*deviceB), first);
    EXPECT_EQ(onQueue([&] { return deviceB->downloadFile(m_file, nullptr); }), QByteArray("one"));

    // The same bytes again still make a new revision.
    const auto second = upload(*deviceB, "one", first);
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(second, first);
    EXPECT_EQ(revision(*deviceA), second);

    // Device A still holds the first revision: its upload must not replace B's file.
    Error error;
    EXPECT_FALSE(upload(*deviceA, "stale", first, &error).has_value());
    EXPECT_TRUE(SyncError::isSyncError(error, 1));
    EXPECT_EQ(error.description, QStringLiteral("Revisions do not match"));
    // nullopt is as wrong as the stale revision at this point, because B's file is in place.
    EXPECT_FALSE(upload(*deviceA, "stale", std::nullopt, &error).has_value());
    EXPECT_EQ(stored(), QByteArray("one"));
    // A revision conflict says nothing about the credentials, so the device stays signed in.
    EXPECT_EQ(deviceA->state(), Cloud::Authenticated);

    // Overwriting ignores revisions.
    const auto third = onQueue([&] { return deviceA->overwriteFile(m_file, "forced", nullptr); });
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(stored(), QByteArray("forced"));

    // A deleted and re-created file never repeats an earlier revision.
    EXPECT_TRUE(onQueue([&] { return deviceB->deleteFile(m_file, nullptr); }));
    EXPECT_FALSE(revision(*deviceA).has_value());
    const auto fourth = upload(*deviceA, "one", std::nullopt);
    ASSERT_TRUE(fourth.has_value());
    // The content is "one" again, as in the first two uploads, so a revision derived from the
    // content alone would repeat and fail here.
    for (const auto &earlier : {first, second, third})
        EXPECT_NE(fourth, earlier);
}

TEST_F(FolderCloudDriverTest, ListsOnlyDatabaseFiles) {
    auto cloud = makeCloud(QStringLiteral("webdav"));
    // The .cfg and .txt files drop out by their endings. 1700000000_5.db shows that a .db ending
    // alone is not enough to be listed.
    for (const char *name : {"Kestrova.db", "KestrovaWork.db", "Kestrova.cfg", "notes.txt", "1700000000_5.db"}) {
        QFile f(QDir(m_store.path()).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const auto names = onQueue([&] { return cloud->listDatabases(nullptr); });
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(*names, QStringList({QStringLiteral("Kestrova.db"), QStringLiteral("KestrovaWork.db")}));
}

TEST_F(FolderCloudDriverTest, ScriptedFailureHitsOnlyTheNextRequest) {
    auto cloud = makeCloud(QStringLiteral("webdav"));
    FolderCloudDriver &driver = folderDriver(*cloud);
    // The scripted error is used up by one request. The first upload fails and leaves the store
    // empty; the second has the same arguments and succeeds.
    driver.failNextCall(Error(QStringLiteral("network_error"), -1009, QStringLiteral("offline")));
    Error error;
    EXPECT_FALSE(upload(*cloud, "one", std::nullopt, &error).has_value());
    EXPECT_EQ(error.domain, QStringLiteral("network_error"));
    EXPECT_EQ(stored(), QByteArray());
    EXPECT_TRUE(upload(*cloud, "one", std::nullopt, &error).has_value());
    EXPECT_TRUE(error.isNull());
}

TEST_F(FolderCloudDriverTest, HungRequestTimesOutAndTheNextOneRuns) {
    // Set before the request starts, so that its time limit is measured on a clock that moves only
    // when the test advances it.
    Clock::setManual(5'000'000);
    auto cloud = makeCloud(QStringLiteral("webdav"));
    FolderCloudDriver &driver = folderDriver(*cloud);
    driver.setRequestTimeoutMs(1'000);
    driver.hangNextCall();
    Error error;
    // Declared after cloud and error, which the queued call uses by reference, so it is destroyed
    // before them even when an ASSERT leaves the test early.
    const QueueDrain drain{*this};
    auto pending = startOnQueue([&] { return cloud->uploadFile(m_file, "one", std::nullopt, &error); });
    // Time may move only once the provider call has begun. The advance of 1,000 ms then equals the
    // limit exactly, which is enough for a time-out.
    ASSERT_TRUE(waitUntil([&] { return driver.providerCallCount() == 1; }));
    Clock::advance(1'000);
    ASSERT_TRUE(waitUntil([&] { return isReady(pending); }));
    EXPECT_FALSE(pending.get().has_value());
    EXPECT_TRUE(SyncError::isSyncError(error, 1));
    EXPECT_EQ(driver.cancelledCallCount(), 1);
    EXPECT_EQ(stored(), QByteArray());

    // Expecting no file still works, so the cancelled upload created nothing, and the queue is
    // free for the next request.
    EXPECT_TRUE(upload(*cloud, "one", std::nullopt, &error).has_value());
    EXPECT_EQ(stored(), QByteArray("one"));
}
