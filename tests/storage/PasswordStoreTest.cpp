/*
 * Checks how PasswordStore maps database names to keychain items, with an in-memory keychain in
 * place of the platform's. The fixture plugs that keychain into the shared seam before a test and
 * unplugs it afterwards, so the PasswordStore singleton works on a store the tests can also read
 * and fill directly. The tests therefore compare both sides: what the singleton returns, and which
 * service, account and bytes lie underneath.
 */
#include "storage/PasswordStore.h"
#include "platform/KeychainStore.h"
#include "platform/MemoryKeychainStore.h"

#include <gtest/gtest.h>

namespace {

class PasswordStoreTest : public testing::Test {
protected:
    // The singleton outlives the tests, but gtest builds a new fixture for each one, so every test
    // starts with an empty keychain.
    void SetUp() override { KeychainStore::sharedSeam.plug(m_keychain); }
    void TearDown() override { KeychainStore::sharedSeam.plug(nullptr); }

    std::shared_ptr<MemoryKeychainStore> m_keychain = std::make_shared<MemoryKeychainStore>();
    PasswordStore &m_store = PasswordStore::instance();
};

} // namespace

TEST_F(PasswordStoreTest, OneItemPerDatabaseHoldingTheLastPasswordAsUtf8) {
    m_store.savePassword(QStringLiteral("first"), QString());
    m_store.savePassword(QStringLiteral("second"), QString());
    m_store.savePassword(QStringLiteral("work"), QStringLiteral("Work"));
    EXPECT_EQ(m_keychain->count(), 2);
    // An empty database name gives the bare service "Kestrova", while "Work" gives "KestrovaWork".
    // Three saves leave two items because the second replaced the first.
    EXPECT_EQ(m_keychain->read(QStringLiteral("Kestrova"), QStringLiteral("password")).data, QByteArray("second"));
    EXPECT_EQ(m_keychain->read(QStringLiteral("KestrovaWork"), QStringLiteral("password")).data, QByteArray("work"));
    EXPECT_EQ(m_store.loadPasswordForDatabaseName(QString()), QStringLiteral("second"));

    // Names that share a first part and hold non-ASCII letters stay apart; so do non-ASCII passwords.
    const QString nameA = QString::fromUtf8("\xc3\x9c\x62\x65r A");
    // The letters b and e are written as \x62\x65 because a hex escape swallows any hex digits
    // that follow it.
    const QString nameB = QString::fromUtf8("\xc3\x9c\x62\x65r B");
    const QString password = QString::fromUtf8("p\xc3\xa4ss \xf0\x9f\x94\x91 \xe6\x97\xa5");
    m_store.savePassword(password, nameA);
    m_store.savePassword(QStringLiteral("b"), nameB);
    EXPECT_EQ(m_store.loadPasswordForDatabaseName(nameA), password);
    EXPECT_EQ(m_store.loadPasswordForDatabaseName(nameB), QStringLiteral("b"));
    EXPECT_EQ(m_keychain->read(PasswordStore::serviceForDatabaseName(nameA), QStringLiteral("password")).data,
              password.toUtf8());
}

TEST_F(PasswordStoreTest, MissingEmptyOrUndecodableItemsCountAsNoPassword) {
    EXPECT_FALSE(m_store.loadPasswordForDatabaseName(QStringLiteral("None")).has_value());
    EXPECT_FALSE(m_store.hasPasswordForDatabaseName(QStringLiteral("None")));

    m_store.savePassword(QString(), QStringLiteral("Empty"));
    // An empty password is still a stored item: loading gives an empty string, not nothing, yet it
    // does not count as having a password.
    EXPECT_EQ(m_store.loadPasswordForDatabaseName(QStringLiteral("Empty")), QString());
    EXPECT_FALSE(m_store.hasPasswordForDatabaseName(QStringLiteral("Empty")));

    // Written past PasswordStore, since 0xff never occurs in valid UTF-8 and so cannot come from a
    // saved QString.
    m_keychain->write(QStringLiteral("KestrovaBad"), QStringLiteral("password"), QByteArray("\xff\xfe", 2));
    EXPECT_FALSE(m_store.loadPasswordForDatabaseName(QStringLiteral("Bad")).has_value());

    m_store.savePassword(QStringLiteral("x"), QStringLiteral("Gone"));
    EXPECT_TRUE(m_store.hasPasswordForDatabaseName(QStringLiteral("Gone")));
    m_store.eraseDataForDatabaseName(QStringLiteral("Gone"));
    // The second erase meets a missing item and must change nothing.
    m_store.eraseDataForDatabaseName(QStringLiteral("Gone"));
    EXPECT_FALSE(m_store.hasPasswordForDatabaseName(QStringLiteral("Gone")));
}
