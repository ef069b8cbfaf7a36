/*
 * Drives an iCloud account through the general Cloud interface against a record store kept in a
 * temporary folder, and checks revisions, listing, the account check and the passing on of store
 * errors. The fixture makes that store the shared one and plugs the driver into the registry
 * before a test signs in. A test then reaches the same store through m_store to add records, set
 * the account status or make the next operation fail. Sign-in starts on the test's thread and is
 * awaited, while file operations go through onQueue.
 */
#include "sync/ICloudDriver.h"
#include "CloudTestFixture.h"
#include "platform/FolderCloudRecordStore.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "sync/SyncError.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

const QString iCloudDbName = QStringLiteral("Kestrova.db");

class ICloudDriverTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        ASSERT_TRUE(m_documents.isValid());
        // Must be the folder that assetFilesLeft lists, or the check for leftover asset files
        // would look in the wrong place and pass for nothing.
        Paths::setDocumentsDirectory(m_documents.path());
        CloudRecordStore::setShared(m_store);
        CloudDriverRegistry::plug(SyncNames::Kind::icloud, CloudDriverRegistry::factoryOf<ICloudDriver>());
    }
    void TearDown() override {
        // A test's presenter captures its local variables by reference, so it must not stay
        // plugged in after the test has ended.
        ICloudDriver::alertPresenterSeam.plug({});
        CloudRecordStore::setShared(nullptr);
        CloudTest::TearDown();
    }

    // Returns once the attempt has ended, whether it succeeded or not; the callers check the state
    // themselves. The expectation fails only when the attempt never ends.
    std::shared_ptr<Cloud> signIn() {
        auto cloud = CloudFactory::cloudForName(SyncNames::Kind::icloud, &m_owner, false);
        cloud->authenticateFromController(nullptr);
        EXPECT_TRUE(waitUntil([&] { return !cloud->isAuthenticating(); }));
        return cloud;
    }

    QStringList assetFilesLeft() const {
        return QDir(m_documents.path()).entryList({QStringLiteral("asset_*")}, QDir::Files);
    }

    QTemporaryDir m_documents;
    QTemporaryDir m_records;
    // Declared after m_records because its initialiser reads that folder's path, and members are
    // initialised in order of declaration.
    std::shared_ptr<FolderCloudRecordStore> m_store = std::make_shared<FolderCloudRecordStore>(m_records.path());
};

TEST_F(ICloudDriverTest, roundTripWithChangeTagsAsRevisions) {
    auto cloud = signIn();
    ASSERT_EQ(cloud->state(), Cloud::Authenticated);
    Error error;

    // A missing file gives no value and a null error. A failed call gives no value either, so the
    // error has to be checked to tell the two apart.
    EXPECT_EQ(onQueue([&] { return cloud->fileRevision(iCloudDbName, &error); }), std::nullopt);
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(onQueue([&] { return cloud->downloadFile(iCloudDbName, &error); }), std::nullopt);
    EXPECT_TRUE(error.isNull());

    const std::optional<QString> first =
        onQueue([&] { return cloud->uploadFile(iCloudDbName, QByteArray("first"), std::nullopt, &error); });
    ASSERT_TRUE(first) << error.toString().toStdString();
    // Counted after the upload and before the revision is read, so that a fetch made by that read
    // alone would show.
    const int assetFetches = m_store->assetFetchCount();
    EXPECT_EQ(onQueue([&] { return cloud->fileRevision(iCloudDbName, &error); }), first);
    EXPECT_EQ(m_store->assetFetchCount(), assetFetches) << "the revision is read without the asset";
    EXPECT_EQ(onQueue([&] { return cloud->downloadFile(iCloudDbName, &error); }), QByteArray("first"));

    // The same bytes again still make a new revision: the tag follows saves, not content.
    const std::optional<QString> second =
        onQueue([&] { return cloud->uploadFile(iCloudDbName, QByteArray("first"), first, &error); });
    // Needed before the comparison: an empty result also differs from the first revision and would
    // pass it.
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);

    // The second upload has made the first revision stale, so this write must be refused as
    // transient.
    EXPECT_FALSE(onQueue([&] { return cloud->uploadFile(iCloudDbName, QByteArray("stale"), first, &error); }));
    EXPECT_TRUE(SyncError::isSyncError(error, SyncNames::ErrorCode::Transient));
    EXPECT_EQ(error.description, SyncNames::revisionsDoNotMatch);

    // Takes no expected revision, so it replaces the file whatever its current tag is.
    const std::optional<QString> third =
        onQueue([&] { return cloud->overwriteFile(iCloudDbName, QByteArray("third"), &error); });
    ASSERT_TRUE(third);
    EXPECT_NE(third, second);
    EXPECT_EQ(onQueue([&] { return cloud->downloadFile(iCloudDbName, &error); }), QByteArray("third"));
    EXPECT_TRUE(assetFilesLeft().isEmpty()) << "temporary asset files go once saved";

    EXPECT_TRUE(onQueue([&] { return cloud->deleteFile(iCloudDbName, &error); }));
    EXPECT_EQ(onQueue([&] { return cloud->fileRevision(iCloudDbName, &error); }), std::nullopt);
    EXPECT_TRUE(error.isNull());
}

TEST_F(ICloudDriverTest, listingFollowsCursorsAndKeepsOnlyDatabaseFiles) {
    auto cloud = signIn();
    // Three more than one answer may hold, so the listing is complete only if the driver follows
    // the cursor to a further page.
    constexpr int count = SyncNames::ICloud::listResultsLimit + 3;
    QStringList expected;
    for (int i = 0; i < count; ++i) {
        CloudRecordStore::Record record;
        record.recordType = SyncNames::ICloud::recordType;
        // The number is padded to four digits, so 7 gives "Kestrova0007.db". Text order then
        // equals the order of creation, and the expected list needs no sorting.
        record.recordName = QStringLiteral("Kestrova%1.db").arg(i, 4, 10, QLatin1Char('0'));
        expected.append(record.recordName);
        std::promise<void> done;
        m_store->modifyRecords({record}, {}, CloudRecordStore::SavePolicy::AllKeys,
                               [&done](const auto &, const Error &) { done.set_value(); });
        // The callback holds a reference to this pass's promise, so the pass must not end before
        // it has run. The wait does not turn the event loop, so the store has to answer without
        // it.
        done.get_future().wait();
    }
    // Has the same record type as the databases, so only its name can keep it out of the listing.
    CloudRecordStore::Record stray;
    stray.recordType = SyncNames::ICloud::recordType;
    stray.recordName = QStringLiteral("notes.txt");
    std::promise<void> done;
    m_store->modifyRecords({stray}, {}, CloudRecordStore::SavePolicy::AllKeys,
                           [&done](const auto &, const Error &) { done.set_value(); });
    done.get_future().wait();

    Error error;
    const std::optional<QStringList> names = onQueue([&] { return cloud->listDatabases(&error); });
    ASSERT_TRUE(names) << error.toString().toStdString();
    QStringList sorted = *names;
    sorted.sort();
    EXPECT_EQ(sorted, expected);
}

TEST_F(ICloudDriverTest, withoutAnAccountTheKindCannotBeUsed) {
    CloudRecordStore::setShared(nullptr); // the program's default: no account
    QStringList alert;
    ICloudDriver::alertPresenterSeam.plug([&](QObject *, const QString &message, const QString &text,
                                              const QStringList &buttons, std::function<void(int)> done) {
        // Title, text and buttons go into one list, so a single comparison also proves that there
        // is exactly one button.
        alert = QStringList{message, text} + buttons;
        done(1000);
    });
    auto cloud = signIn();
    EXPECT_EQ(cloud->state(), Cloud::NotAuthenticated);
    EXPECT_EQ(alert, QStringList({QStringLiteral("iCloud"), Strings::localized(QStringLiteral("icloud_account_error")),
                                  Strings::localized(QStringLiteral("ok_button"))}));

    // A database that synchronised before the account went away: code 2, the account marked.
    m_owner.config().setIntValue(Cloud::Authenticated, QStringLiteral("cloud_state"));
    Error error;
    EXPECT_FALSE(onQueue([&] { return cloud->fileRevision(iCloudDbName, &error); }));
    EXPECT_TRUE(SyncError::isSyncError(error, SyncNames::ErrorCode::Authentication));
    // Stops the test here when there is no cause, as the next line dereferences it.
    ASSERT_TRUE(error.underlying);
    EXPECT_EQ(error.underlying->code, CloudRecordStore::NotAuthenticated);
    EXPECT_EQ(cloud->state(), Cloud::AuthenticationError);
}

TEST_F(ICloudDriverTest, theAccountCheckFailsOnlyForNoAccountOrNotAuthenticated) {
    struct Case {
        const char *name;
        CloudRecordStore::AccountStatus status;
        std::optional<Error> userRecordError;
        qint64 state;
    };
    const Case cases[] = {
        {"available", CloudRecordStore::AccountStatus::Available, std::nullopt, Cloud::Authenticated},
        {"network error on the user record", CloudRecordStore::AccountStatus::CouldNotDetermine,
         Error(QStringLiteral("network_error"), -1009, QStringLiteral("offline")), Cloud::Authenticated},
        {"not authenticated", CloudRecordStore::AccountStatus::Available,
         CloudRecordStore::error(CloudRecordStore::NotAuthenticated, QStringLiteral("no")), Cloud::NotAuthenticated},
        {"no account", CloudRecordStore::AccountStatus::NoAccount, std::nullopt, Cloud::NotAuthenticated},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one configuration. Without this reset, a signed-in state left by the
        // case before could pass for the result of this one.
        m_owner.config().setIntValue(Cloud::NotAuthenticated, QStringLiteral("cloud_state"));
        m_store->setAccountStatus(c.status);
        if (c.userRecordError)
            m_store->failNextOperation(*c.userRecordError);
        EXPECT_EQ(signIn()->state(), c.state);
    }
}

TEST_F(ICloudDriverTest, otherStoreErrorsComeBackUnchanged) {
    auto cloud = signIn();
    const Error offline(QStringLiteral("network_error"), -1009, QStringLiteral("offline"));
    // Set after the sign-in, which would otherwise use up the failure itself.
    m_store->failNextOperation(offline);
    Error error;
    EXPECT_FALSE(onQueue([&] { return cloud->downloadFile(iCloudDbName, &error); }));
    EXPECT_EQ(error.domain, offline.domain);
    EXPECT_EQ(error.code, offline.code);
    // Unlike a missing account, a network error leaves the account signed in.
    EXPECT_EQ(cloud->state(), Cloud::Authenticated);
}

} // namespace
