/*
 * Exercises SEClient against a fake server, with an in-memory keychain and settings kept in a
 * temporary directory. The fixture publishes the server's port through an environment variable,
 * makeClient() builds a client on the shared stores, and wait() turns a callback command into a
 * returned response. Tests compare what the client reports, what stays in the stores and what the
 * server received, raw and decrypted. Request order matters: a handshake precedes the first
 * command, and later commands test the key first.
 */
#include "autofill/AutofillConstants.h"
#include "extension/ExtensionConstants.h"
#include "extension/SEClient.h"
#include "extension/SESettingsModel.h"
#include "platform/MemoryKeychainStore.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "support/FakeAutofillServer.h"
#include "support/TestEnvironment.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class ExtensionClientTest : public testing::Test {
protected:
    // Members are initialised before this body runs, so m_server already has a port. Tests make
    // their clients in the test bodies, after the variable is set.
    ExtensionClientTest() {
        qputenv(AutofillConstants::portEnvironment, QByteArray::number(m_server.port()));
        m_server.m_accounts.append(
            {QStringLiteral("shop.example"),
             {QStringLiteral("ann"), QStringLiteral("pw-1"), QStringLiteral("Shop"), QString()}});
    }
    // The variable belongs to the whole process, so leaving it set would point later tests at a
    // server that has gone.
    ~ExtensionClientTest() override { qunsetenv(AutofillConstants::portEnvironment); }

    std::unique_ptr<SEClient> makeClient() { return std::make_unique<SEClient>(m_keychain, m_defaults, m_settings); }
    // The completion stores its answer in a local while the event loop turns. On a timeout the
    // expectation fails, but value_or() still yields a default response, so the test goes on
    // instead of reading an empty optional.
    SEClientResponse wait(const std::function<void(SEClient::Completion)> &command) {
        std::optional<SEClientResponse> response;
        command([&](const SEClientResponse &r) { response = r; });
        EXPECT_TRUE(waitUntil([&] { return response.has_value(); }));
        return response.value_or(SEClientResponse());
    }

    FakeAutofillServer m_server;
    // Order of declaration matters from here: the settings file needs the path of m_dir, and
    // m_settings needs m_defaults. Destruction runs the other way, so the directory outlives its
    // users.
    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("Extension.conf"))};
    SESettingsModel m_settings{m_defaults};
    std::shared_ptr<MemoryKeychainStore> m_keychain = std::make_shared<MemoryKeychainStore>();
};

TEST_F(ExtensionClientTest, UnlockAdoptsTheClearTokenAndSendsItWithTheNextAccountRequest) {
    auto client = makeClient();
    const SEClientResponse wrong =
        wait([&](auto done) { client->authenticateWithPassword(QStringLiteral("nope"), done); });
    // A wrong password is a proper answer from the server, so it is not an error; it is merely no
    // success, and no token is adopted.
    EXPECT_FALSE(wrong.hasError());
    EXPECT_FALSE(wrong.isSuccess());
    EXPECT_FALSE(client->token());

    const SEClientResponse right =
        wait([&](auto done) { client->authenticateWithPassword(m_server.m_masterPassword, done); });
    ASSERT_TRUE(right.isSuccess());
    EXPECT_EQ(right.token(), m_server.m_token);
    EXPECT_EQ(client->token(), m_server.m_token);
    EXPECT_EQ(m_keychain->read(ExtensionConstants::keychainService, ExtensionConstants::keychainAccount).data,
              m_server.m_token.toUtf8());

    const SEClientResponse accounts =
        wait([&](auto done) { client->getAccountsForUrl(QStringLiteral("shop.example"), done); });
    ASSERT_TRUE(accounts.isSuccess());
    ASSERT_EQ(accounts.accounts()->size(), 1);
    EXPECT_EQ(accounts.accounts()->first().login(), QStringLiteral("ann"));
    EXPECT_EQ(accounts.accounts()->first().password(), QStringLiteral("pw-1"));
    // The server keeps each request in two forms: clear is the decrypted one, raw the one that
    // came over the wire. No token was passed to getAccountsForUrl(), so its presence shows that
    // the client added it.
    EXPECT_EQ(m_server.received().last().clear["token"], m_server.m_token.toStdString());
    EXPECT_EQ(m_server.received().last().clear["url"], "shop.example");
    // One full handshake for the process, then a test of the key before each command.
    EXPECT_EQ(m_server.receivedTypes(),
              QStringList({QStringLiteral("handshake"), QStringLiteral("authenticate"),
                           QStringLiteral("test_handshake"), QStringLiteral("authenticate"),
                           QStringLiteral("test_handshake"), QStringLiteral("get_web_accounts_2")}));
    for (const auto &request : m_server.received()) {
        EXPECT_TRUE(request.verified) << qPrintable(request.type);
        EXPECT_EQ(request.raw["clientId"], client->clientId().toStdString());
        EXPECT_EQ(request.raw["savePasswords"], "ask");
    }
}

TEST_F(ExtensionClientTest, AccountRequestAnswersForTheHostAskedAlsoWhenRefused) {
    auto client = makeClient();
    const SEClientResponse refused = wait([&](auto done) { client->getAccountsForUrl(QStringLiteral("a.b"), done); });
    EXPECT_FALSE(refused.isSuccess());
    EXPECT_EQ(refused.url(), QStringLiteral("a.b"));
}

TEST_F(ExtensionClientTest, WritingCommandsCarryAccountAndPageEncrypted) {
    auto client = makeClient();
    AFAccount account;
    account.setLogin(QStringLiteral("ann"));
    account.setPassword(QStringLiteral("new-pw"));
    account.setOldPassword(QStringLiteral("old-pw"));
    account.setCardId(42);
    account.setHasStar(true);
    // hasUrl is checked both ways, present and absent; hasHref is checked only when true.
    struct Case {
        QString type;
        std::function<void()> send;
        bool hasUrl;
        bool hasHref;
    };
    const QString url = QStringLiteral("shop.example");
    const QString href = QStringLiteral("https://shop.example/login?a=1&b=2");
    // The lambdas capture by reference, so the client, the account and both strings have to live
    // until the loop below ends.
    const QList<Case> cases = {
        {QStringLiteral("form_submit"), [&] { client->formSubmit(account, url, href); }, true, true},
        {QStringLiteral("add_card"), [&] { client->addAccount(account, url, href); }, true, true},
        {QStringLiteral("assign_account"), [&] { client->assignAccount(account, url, href); }, true, true},
        {QStringLiteral("change_submit"), [&] { client->changeSubmitForAccount(account, url); }, true, false},
        {QStringLiteral("change_password"), [&] { client->changeAccountPassword(account); }, false, false},
        {QStringLiteral("set_has_star"), [&] { client->setAccountHasStar(account); }, false, false},
    };
    for (const Case &c : cases) {
        c.send();
        // A handshake or key test reaches the server before the command itself, so the wait looks
        // at the type of the last request, not at a count.
        ASSERT_TRUE(waitUntil([&] {
            return !m_server.received().isEmpty() && m_server.received().last().type == c.type;
        })) << qPrintable(c.type);
        const auto &request = m_server.received().last();
        EXPECT_TRUE(request.verified);
        EXPECT_EQ(request.clear["account"]["login"], "ann") << qPrintable(c.type);
        EXPECT_EQ(request.clear["account"]["password"], "new-pw") << qPrintable(c.type);
        EXPECT_EQ(request.clear["account"]["oldPassword"], "old-pw") << qPrintable(c.type);
        EXPECT_NE(request.raw["account"]["login"], "ann") << "never in clear: " << qPrintable(c.type);
        EXPECT_EQ(request.clear.contains("url"), c.hasUrl);
        if (c.hasUrl) {
            EXPECT_EQ(request.clear["url"], url.toStdString()) << qPrintable(c.type);
        }
        if (c.hasHref) {
            EXPECT_EQ(request.clear["href"], href.toStdString()) << qPrintable(c.type);
        }
    }
    // Encryption has to work on a copy: the same account object is sent six times, and encrypting
    // it in place would send already encrypted text from the second command on.
    EXPECT_EQ(account.login(), QStringLiteral("ann")) << "the caller's account stays in clear";
}

TEST_F(ExtensionClientTest, TransportFailuresBecomeErrorTexts) {
    auto client = makeClient();
    m_server.m_emptyBodyTypes = {QStringLiteral("handshake")};
    const SEClientResponse unverified = wait([&](auto done) { client->canAuthorize(done); });
    EXPECT_EQ(unverified.error(), ExtensionConstants::restartBrowserError);
    EXPECT_FALSE(client->key());

    // Nothing listens on a port that was just closed.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    qputenv(AutofillConstants::portEnvironment, QByteArray::number(closedPort));
    auto offline = makeClient();
    const SEClientResponse down = wait([&](auto done) { offline->canFastUnlock(done); });
    EXPECT_EQ(down.error(), Strings::localized(QStringLiteral("app_not_running_error")));
    EXPECT_FALSE(down.isSuccess());
}

TEST_F(ExtensionClientTest, AKeyTheServerForgotLeadsToANewHandshake) {
    auto client = makeClient();
    wait([&](auto done) { client->canAuthorize(done); });
    const std::optional<QString> firstKey = client->key();
    m_server.forgetKey();
    const SEClientResponse after = wait([&](auto done) { client->canAuthorize(done); });
    EXPECT_FALSE(after.hasError());
    EXPECT_NE(client->key(), firstKey);
    // Five requests in all: handshake and can_authorize from the first call, then the three listed
    // here; mid(2) cuts off the first two. The failed key test stays invisible to the caller,
    // because the client repeats the handshake and then sends the command.
    EXPECT_EQ(
        m_server.receivedTypes().mid(2),
        QStringList({QStringLiteral("test_handshake"), QStringLiteral("handshake"), QStringLiteral("can_authorize")}));
}

TEST_F(ExtensionClientTest, ACommandWithoutCompletionWhoseHandshakeFailsSendsNothing) {
    auto client = makeClient();
    m_server.m_emptyBodyTypes = {QStringLiteral("handshake")};
    client->formSubmit(AFAccount(), QStringLiteral("a.b"), QStringLiteral("https://a.b/"));
    ASSERT_TRUE(waitUntil([&] { return !m_server.received().isEmpty(); }));
    // The absence of a request cannot be waited for, so the loop runs a little longer, in which a
    // wrongly sent form_submit could arrive.
    spinEventLoop(100);
    EXPECT_EQ(m_server.receivedTypes(), QStringList({QStringLiteral("handshake")}));
}

TEST_F(ExtensionClientTest, ATokenLeftInTheSettingsMovesToTheKeychainOnce) {
    m_defaults.setObject(ExtensionSettingsKey::legacyToken, QStringLiteral("old-token"));
    // Puts the token into the file on disk, so that its absence there later means it was removed,
    // not that it was never written.
    m_defaults.synchronize();
    auto client = makeClient();
    EXPECT_EQ(client->token(), QStringLiteral("old-token"));
    EXPECT_FALSE(m_defaults.hasStoredObject(ExtensionSettingsKey::legacyToken));
    QFile file(m_defaults.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("old-token")) << "the token is never left in clear";
    EXPECT_EQ(m_keychain->read(ExtensionConstants::keychainService, ExtensionConstants::keychainAccount).data,
              QByteArray("old-token"));

    // Clearing the token deletes the keychain entry: the read reports NotFound instead of an empty
    // value.
    client->setToken(std::nullopt);
    EXPECT_EQ(m_keychain->read(ExtensionConstants::keychainService, ExtensionConstants::keychainAccount).status,
              KeychainStore::Status::NotFound);
}

TEST_F(ExtensionClientTest, LoginsAreDecryptedInOrder) {
    m_server.m_accounts.append({QStringLiteral("x.example"), {QStringLiteral("bob"), QString(), QString(), QString()}});
    auto client = makeClient();
    client->setToken(m_server.m_token);
    const SEClientResponse logins = wait([&](auto done) { client->getLogins(done); });
    // ann comes from the constructor and bob was appended after her, so the result shows that
    // decrypting kept the server's sequence.
    EXPECT_EQ(logins.logins(), QStringList({QStringLiteral("ann"), QStringLiteral("bob")}));
}
} // namespace
