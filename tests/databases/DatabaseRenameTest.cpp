#include "support/ManagerFixture.h"

#include "sync/SyncNames.h"
#include "sync/WebDavDriver.h"

namespace {

using DatabaseRenameTest = ManagerTest;

QByteArray webDavPassword(MemoryKeychainStore &keychain, const QString &databaseName) {
    const KeychainStore::Result stored =
        keychain.read(WebDavDriver::keychainServiceForDatabaseName(databaseName), SyncNames::WebDav::keychainAccount);
    return stored.isSuccess() ? stored.data : QByteArray();
}

// The WebDAV password is stored under the database's name; after a rename (and a restart, which
// reads it again under the new name) the account must still have it.
TEST_F(DatabaseRenameTest, RenamedWebDavDatabaseKeepsItsWebDavPassword) {
    createMain();
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    finishAllTasks();
    auto work = manager().databaseModelByName(QStringLiteral("Work"));
    work->setCloudName(SyncNames::Kind::webdav);
    ASSERT_TRUE(m_keychain
                    ->write(WebDavDriver::keychainServiceForDatabaseName(QStringLiteral("Work")),
                            SyncNames::WebDav::keychainAccount, QByteArrayLiteral("dav secret"))
                    .isSuccess());

    work->renameDatabase(QStringLiteral("Home"));
    EXPECT_TRUE(waitUntil([&] { return work->name() == QStringLiteral("Home"); }));
    finishAllTasks();

    EXPECT_EQ(webDavPassword(*m_keychain, QStringLiteral("Home")), QByteArrayLiteral("dav secret"));
    EXPECT_TRUE(webDavPassword(*m_keychain, QStringLiteral("Work")).isEmpty());
}

} // namespace
