#include "storage/PasswordStore.h"
#include "platform/KeychainStore.h"
#include "platform/MemoryKeychainStore.h"

#include <gtest/gtest.h>

namespace {

class PasswordStoreTest : public testing::Test {
protected:
    void SetUp() override { KeychainStore::setShared(keychain); }
    void TearDown() override { KeychainStore::setShared(nullptr); }

    std::shared_ptr<MemoryKeychainStore> keychain = std::make_shared<MemoryKeychainStore>();
    PasswordStore &store = PasswordStore::instance();
};

} // namespace

TEST_F(PasswordStoreTest, OneItemPerDatabaseHoldingTheLastPasswordAsUtf8) {
    store.savePassword(QStringLiteral("first"), QString());
    store.savePassword(QStringLiteral("second"), QString());
    store.savePassword(QStringLiteral("work"), QStringLiteral("Work"));
    EXPECT_EQ(keychain->count(), 2);
    EXPECT_EQ(keychain->read(QStringLiteral("Kestrova"), QStringLiteral("password")).data, QByteArray("second"));
    EXPECT_EQ(keychain->read(QStringLiteral("KestrovaWork"), QStringLiteral("password")).data, QByteArray("work"));
    EXPECT_EQ(store.loadPasswordForDatabaseName(QString()), QStringLiteral("second"));

    // Names that share a first part and hold non-ASCII letters stay apart; so do non-ASCII passwords.
    const QString nameA = QString::fromUtf8("\xc3\x9c\x62\x65r A");
    const QString nameB = QString::fromUtf8("\xc3\x9c\x62\x65r B");
    const QString password = QString::fromUtf8("p\xc3\xa4ss \xf0\x9f\x94\x91 \xe6\x97\xa5");
    store.savePassword(password, nameA);
    store.savePassword(QStringLiteral("b"), nameB);
    EXPECT_EQ(store.loadPasswordForDatabaseName(nameA), password);
    EXPECT_EQ(store.loadPasswordForDatabaseName(nameB), QStringLiteral("b"));
    EXPECT_EQ(keychain->read(PasswordStore::serviceForDatabaseName(nameA), QStringLiteral("password")).data,
              password.toUtf8());
}

TEST_F(PasswordStoreTest, MissingEmptyOrUndecodableItemsCountAsNoPassword) {
    EXPECT_FALSE(store.loadPasswordForDatabaseName(QStringLiteral("None")).has_value());
    EXPECT_FALSE(store.hasPasswordForDatabaseName(QStringLiteral("None")));

    store.savePassword(QString(), QStringLiteral("Empty"));
    EXPECT_EQ(store.loadPasswordForDatabaseName(QStringLiteral("Empty")), QString());
    EXPECT_FALSE(store.hasPasswordForDatabaseName(QStringLiteral("Empty")));

    keychain->write(QStringLiteral("KestrovaBad"), QStringLiteral("password"), QByteArray("\xff\xfe", 2));
    EXPECT_FALSE(store.loadPasswordForDatabaseName(QStringLiteral("Bad")).has_value());

    store.savePassword(QStringLiteral("x"), QStringLiteral("Gone"));
    EXPECT_TRUE(store.hasPasswordForDatabaseName(QStringLiteral("Gone")));
    store.eraseDataForDatabaseName(QStringLiteral("Gone"));
    store.eraseDataForDatabaseName(QStringLiteral("Gone"));
    EXPECT_FALSE(store.hasPasswordForDatabaseName(QStringLiteral("Gone")));
}
