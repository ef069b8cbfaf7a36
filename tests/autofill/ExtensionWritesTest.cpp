// The extension's own client against the real autofill service: a change sent from the popup is
// in the database when the client holds a token, and refused (with the refusal visible to the
// caller) when it does not.
#include "AutofillServerFixture.h"

#include "autofill/AutofillLocalServer.h"
#include "extension/SEClient.h"
#include "extension/SESettingsModel.h"
#include "platform/MemoryKeychainStore.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QTcpSocket>

namespace {
// The client gets an empty keychain and its own settings file, so it holds no token until a test
// authenticates. The order of the members matters: m_defaults takes its path from m_extensionDir
// and m_settings is built from m_defaults, and C++ initialises members in declaration order.
class ExtensionWritesTest : public AutofillServerTest {
protected:
    void SetUp() override {
        AutofillServerTest::SetUp();
        m_main = createMain();
        m_cardId = addLogin(*m_main->model(), QStringLiteral("Shop"), QStringLiteral("ann"), QStringLiteral("old"),
                            QStringLiteral("https://shop.com"));
        m_client = std::make_unique<SEClient>(m_keychain, m_defaults, m_settings);
        m_client->setPort(servicePort());
    }
    // Releases in the reverse order of SetUp: the client first, then the database, then what the
    // base fixture holds.
    void TearDown() override {
        m_client.reset();
        m_main.reset();
        AutofillServerTest::TearDown();
    }

    // Turns an asynchronous client call into a blocking one. The completion stores the reply, the
    // loop waits for it, and the queued edits are run before returning, so a caller can inspect
    // the database at once. Without a reply the expectation fails and a default response is
    // returned, which lets the test go on to its other checks.
    SEClientResponse wait(const std::function<void(SEClient::Completion)> &command) {
        std::optional<SEClientResponse> response;
        command([&](const SEClientResponse &r) { response = r; });
        EXPECT_TRUE(waitUntil([&] { return response.has_value(); }));
        runQueuedEdits();
        return response.value_or(SEClientResponse());
    }

    // Describes the card made in SetUp as the client would send it back. The card id ties the
    // write to that card, while the password and star are the values under test.
    AFAccount known(const QString &pass, bool star) const {
        AFAccount account;
        account.setLogin(QStringLiteral("ann"));
        account.setPassword(pass);
        account.setCardId(m_cardId);
        account.setDatabaseName(QString());
        account.setHasStar(star);
        return account;
    }

    // The four writes of the popup, each answered.
    QList<SEClientResponse> writeAll() {
        // The order of the writes matters for the values they carry: the assignment still sends
        // "old", the password change sends "new", and the star is sent with "new" because the
        // change has come before it.
        AFAccount added;
        added.setTitle2(QStringLiteral("Added"));
        added.setLogin(QStringLiteral("neo"));
        added.setPassword(QStringLiteral("pw"));
        const QString href = QStringLiteral("https://shop.com/login");
        // A braced initialiser list is evaluated from left to right, so each write has been
        // answered before the next is sent.
        return {
            wait([&](auto done) { m_client->addAccount(added, QStringLiteral("shop.com"), href, done); }),
            wait([&](auto done) {
                // Adds a second website to the existing card; the website counts of 1 and 2 in the
                // tests tell whether this write arrived.
                m_client->assignAccount(known(QStringLiteral("old"), false), QStringLiteral("other.com"),
                                        QStringLiteral("https://other.com/in"), done);
            }),
            wait([&](auto done) { m_client->changeAccountPassword(known(QStringLiteral("new"), false), done); }),
            wait([&](auto done) { m_client->setAccountHasStar(known(QStringLiteral("new"), true), done); }),
        };
    }

    // Returns the first card with this title, or null when there is none, so a test can check for
    // absence as well as presence.
    XCardPtr titled(const QString &title) const {
        for (const XCardPtr &card : m_main->model()->cards()) {
            if (card->title() == title)
                return card;
        }
        return nullptr;
    }

    std::shared_ptr<DatabaseModel> m_main;
    qint32 m_cardId = 0;
    QTemporaryDir m_extensionDir;
    UserDefaults m_defaults{m_extensionDir.filePath(QStringLiteral("Extension.conf"))};
    SESettingsModel m_settings{m_defaults};
    std::shared_ptr<MemoryKeychainStore> m_keychain = std::make_shared<MemoryKeychainStore>();
    std::unique_ptr<SEClient> m_client;
};

// A refusal is an answered request without success, which is different from an error: hasError()
// stays false while isSuccess() is false too.
TEST_F(ExtensionWritesTest, WithoutATokenEveryWriteIsRefusedAndNothingChanges) {
    for (const SEClientResponse &response : writeAll()) {
        EXPECT_FALSE(response.hasError());
        EXPECT_FALSE(response.isSuccess()) << "the caller must see the refusal";
    }
    EXPECT_FALSE(titled(QStringLiteral("Added")));
    // The card is fetched by id after the writes, so the values compared are those now in the
    // model.
    const XCardPtr card = m_main->model()->cardWithId(m_cardId);
    EXPECT_EQ(card->password(), QStringLiteral("old"));
    EXPECT_FALSE(card->hasStar());
    EXPECT_EQ(card->websites().size(), 1);
}

TEST_F(ExtensionWritesTest, WithTheTokenOfAnUnlockEveryWriteReachesTheDatabase) {
    // The client keeps what this call obtains, so the writes that follow need no further
    // credentials. ASSERT stops here because the later checks mean nothing without it.
    ASSERT_TRUE(wait([&](auto done) { m_client->authenticateWithPassword(password, done); }).isSuccess());
    for (const SEClientResponse &response : writeAll())
        EXPECT_TRUE(response.isSuccess());
    const XCardPtr added = titled(QStringLiteral("Added"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->password(), QStringLiteral("pw"));
    const XCardPtr card = m_main->model()->cardWithId(m_cardId);
    EXPECT_EQ(card->password(), QStringLiteral("new"));
    EXPECT_TRUE(card->hasStar());
    // One website from SetUp and one from assignAccount.
    EXPECT_EQ(card->websites().size(), 2);
}

// Sends the same form twice, before and after authenticating. Both submissions succeed, so the
// difference shows only in m_saveRequests and in the database.
TEST_F(ExtensionWritesTest, SaveAutomaticallyIsHonouredOnlyForAnAuthorisedClient) {
    m_settings.setSavePasswords(QStringLiteral("auto"));
    AFAccount submitted;
    submitted.setLogin(QStringLiteral("zoe"));
    submitted.setPassword(QStringLiteral("typed"));
    const auto submit = [&] {
        return wait([&](auto done) {
            m_client->formSubmit(submitted, QStringLiteral("new.com"), QStringLiteral("https://new.com/in"), done);
        });
    };
    // Success here means that the submission was accepted, not that a card was saved: a save
    // request appears and no card does.
    EXPECT_TRUE(submit().isSuccess());
    EXPECT_EQ(m_saveRequests.size(), 1) << "without a token the program asks";
    EXPECT_FALSE(titled(QStringLiteral("new.com")));

    ASSERT_TRUE(wait([&](auto done) { m_client->authenticateWithPassword(password, done); }).isSuccess());
    EXPECT_TRUE(submit().isSuccess());
    // The count is still 1, so the second submission was saved without another question. The new
    // card is titled with the domain, new.com.
    EXPECT_EQ(m_saveRequests.size(), 1);
    const XCardPtr saved = titled(QStringLiteral("new.com"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->password(), QStringLiteral("typed"));
}
} // namespace

namespace {
// Uses the base fixture directly, so no database exists until the test creates one.
class LockedSaveTest : public AutofillServerTest {};

TEST_F(LockedSaveTest, ASaveChosenWhileLockedIsKeptForTheUnlockNotDropped) {
    // No database is open: the program sits at its lock window.
    AFAccount account;
    account.setLogin(QStringLiteral("ann"));
    account.setPassword(QStringLiteral("typed"));
    // The result is false because nothing has been saved yet; the account is held in the pending
    // list instead.
    EXPECT_FALSE(handler().savePasswordWithHref(QStringLiteral("https://site.com/in"), account, {}));
    EXPECT_EQ(handler().pendingSaveCount(), 1);

    const auto main = createMain();
    // The test reports the unlock itself. The handler then writes the pending save to the open
    // database and empties its list.
    handler().desktopDidUnlock(Update{});
    EXPECT_EQ(handler().pendingSaveCount(), 0);
    bool saved = false;
    for (const XCardPtr &card : main->model()->cards())
        saved = saved || (card->login() == QStringLiteral("ann") && card->password() == QStringLiteral("typed"));
    EXPECT_TRUE(saved);
    EXPECT_TRUE(handler().savePasswordWithHref(QStringLiteral("https://site.com/in"), account, {}))
        << "unlocked, it saves at once";
}
} // namespace

namespace {
class ExtensionChannelTest : public ExtensionWritesTest {
protected:
    // The handler set by the test captures a local list by reference, and that list is gone once
    // the test body ends. It is therefore removed, and the interval restored, before the base
    // tear-down runs.
    void TearDown() override {
        service().setPortUnavailableHandler({});
        service().setRebindIntervalMs(AutofillService::defaultRebindIntervalMs);
        ExtensionWritesTest::TearDown();
    }
};

TEST_F(ExtensionChannelTest, TheExtensionWorksOverTheUserSocketWhileAnotherProgramHoldsThePort) {
    ASSERT_TRUE(service().isLocalChannelListening());
    const QString socketPath = service().localServer().path();
    // Masks out the read and enter bits of group and others and expects none of them to be set on
    // the folder holding the socket.
    EXPECT_EQ(QFileInfo(QFileInfo(socketPath).absolutePath()).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions())
        << "the folder is the user's alone";

    // Another program takes the port before the service starts again.
    service().stop();
    EXPECT_FALSE(QFileInfo::exists(socketPath)) << "stopping removes the socket";
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, servicePort()));
    int squatterConnections = 0;
    QObject::connect(&squatter, &QTcpServer::newConnection, [&] {
        // Counts and drops whatever connects, so a client that tried the port would be noticed.
        ++squatterConnections;
        delete squatter.nextPendingConnection();
    });
    QStringList told;
    // A short interval lets the service retry the port within the wait at the end of the test.
    service().setRebindIntervalMs(50);
    service().setPortUnavailableHandler([&](const QString &text) { told.append(text); });
    service().start();
    // The second start meets the same occupied port and must not add a second message.
    service().start();
    // isRunning() reports on the port: it is false here although the socket serves the client
    // below.
    EXPECT_FALSE(service().isRunning());
    ASSERT_EQ(told.size(), 1) << "the user is told once";
    EXPECT_TRUE(told.first().contains(QString::number(servicePort())));

    // The extension's client goes to the socket and never to the port.
    m_client->setSocketPath(socketPath);
    ASSERT_TRUE(wait([&](auto done) { m_client->authenticateWithPassword(password, done); }).isSuccess());
    AFAccount added;
    added.setTitle2(QStringLiteral("Over the socket"));
    added.setLogin(QStringLiteral("neo"));
    added.setPassword(QStringLiteral("pw"));
    EXPECT_TRUE(wait([&](auto done) {
                    m_client->addAccount(added, QStringLiteral("shop.com"), QStringLiteral("https://shop.com/"), done);
                }).isSuccess());
    EXPECT_TRUE(titled(QStringLiteral("Over the socket")));
    EXPECT_EQ(squatterConnections, 0);

    // Once the port is free the service takes it.
    squatter.close();
    // No start() is called after the port is freed; the service's own retry has to take it, and
    // without a further message.
    EXPECT_TRUE(waitUntil([&] { return service().isRunning(); }));
    EXPECT_EQ(told.size(), 1);
}
} // namespace
