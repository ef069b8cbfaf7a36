/*
 * Exercises the autofill service over real loopback sockets. Typically a client shakes hands to
 * share a key, trades the main password for a token, sends encrypted commands, and the test
 * compares the JSON replies with the cards in the model and the calls recorded by the hooks. The
 * service, its handler and the settings are shared between tests, so a test that changes a setting
 * puts it back. Edits and windows run after the reply, so runQueuedEdits comes before a look at
 * their effect. Expiry is tested by moving Clock. The nonce store, the account lookup and the HTTP
 * server are also tested directly.
 */
#include "AutofillServerFixture.h"

#include "autofill/AFAccountUtils.h"
#include "foundation/FoundationNames.h"
#include "foundation/XCardBuilder.h"
#include "storage/PasswordStore.h"
#include "storage/UnlockModel.h"

#include <QTcpSocket>

namespace {

using Json = AutofillTestClient::Json;

// A missing member gives a null string, so a comparison with the expected text fails cleanly.
// Indexing a const JSON object with an absent key is not allowed, hence the check first.
QString decryptedField(const AutofillTestClient &client, const Json &object, const char *key) {
    return object.contains(key) ? client.decrypt(object[key]) : QString();
}

TEST_F(AutofillServerTest, AnUnverifiedRequestGetsTheBareFailureReply) {
    // No handshake is made, so the service has no key in common with this client and cannot answer
    // with a nonce or a verifier.
    AutofillTestClient client(servicePort());
    // Posted as raw bytes instead of through send, so that the status line and the headers can be
    // checked along with the body.
    const AutofillTestClient::HttpReply reply =
        client.post(QByteArray::fromStdString(client.request(QStringLiteral("test_handshake")).dump()));
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("Content-Type"), "application/json");
    EXPECT_EQ(reply.header("Connection"), "close");
    EXPECT_EQ(reply.header("Content-Length").toInt(), reply.body.size());
    const Json body = Json::parse(reply.body.toStdString());
    // The whole object is compared, so an additional member in the failure reply breaks the test
    // just as a missing one does. The order of the members does not matter.
    EXPECT_EQ(body, Json::parse(R"({"type":"test_handshake","success":false,"mode":0,"count":0,"version":13})"));
}

// The service holds a single key. A valid handshake replaces it and shuts out the client that was
// there before, while a handshake that does not verify must leave it in place.
TEST_F(AutofillServerTest, OneKeyIsHeldForAllClientsAndAForgedHandshakeChangesNothing) {
    AutofillTestClient a(servicePort());
    AutofillTestClient b(servicePort());
    ASSERT_TRUE(a.handshake());
    Json reply = a.send(QStringLiteral("test_handshake"));
    EXPECT_TRUE(reply["success"].get<bool>());
    EXPECT_TRUE(a.isVerified(reply));

    // A handshake whose verifier was made with another key than the one it carries.
    Json forged = b.request(QStringLiteral("handshake"));
    forged["key"] = AutofillTestClient(servicePort()).keyBase64().toStdString();
    reply = b.send(forged);
    EXPECT_FALSE(reply["success"].get<bool>());
    EXPECT_FALSE(reply.contains("verifier"));
    // The forged handshake must not have displaced the key of a, or anyone able to reach the port
    // could cut off a working client.
    EXPECT_TRUE(a.send(QStringLiteral("test_handshake"))["success"].get<bool>());

    // This handshake is valid, so b's key takes the place of a's and the next request from a can
    // no longer be verified.
    ASSERT_TRUE(b.handshake());
    reply = a.send(QStringLiteral("test_handshake"));
    EXPECT_FALSE(reply["success"].get<bool>());
    // Without a shared key the reply is the bare one, so a client can tell a lost key from an
    // ordinary refusal and knows to shake hands again.
    EXPECT_FALSE(reply.contains("nonce"));
    // The slot can be taken back: a becomes the holder once more and b fails in its turn.
    ASSERT_TRUE(a.handshake());
    EXPECT_FALSE(b.send(QStringLiteral("test_handshake"))["success"].get<bool>());
}

TEST_F(AutofillServerTest, AuthenticatedClientReadsTheAccountsOfAHost) {
    const auto main = createMain();
    // The password has a letter outside ASCII, so the test also covers its way through the text
    // encoding, the encryption and back.
    addLogin(*main->model(), QStringLiteral("Shop"), QStringLiteral("ann"), QStringLiteral("pässword"),
             QStringLiteral("https://shop.testshop.com/login"));
    addLogin(*main->model(), QStringLiteral("Other"), QStringLiteral("bob"), QStringLiteral("x"),
             QStringLiteral("https://other.com"));

    AutofillTestClient client(servicePort());
    ASSERT_TRUE(client.handshake());
    // One wrong password yields no token but does not yet hold off the right one that follows.
    // Repeated failures do, as WrongPasswordsNeverEraseTheStoredPasswordAndAreHeldOff shows.
    EXPECT_FALSE(client.authenticate(QStringLiteral("wrong")).has_value());
    const std::optional<QString> token = client.authenticate(password);
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(token->size(), 24);

    Json request = client.withToken(QStringLiteral("get_web_accounts_2"), *token);
    request["url"] = client.encrypt(QStringLiteral("shop.testshop.com"));
    const Json reply = client.send(request);
    ASSERT_TRUE(reply["success"].get<bool>());
    EXPECT_TRUE(client.isVerified(reply));
    // The url comes back as the same ciphertext that was sent, not encrypted anew, so the two
    // members can be compared without decrypting.
    EXPECT_EQ(reply["url"], request["url"]);
    ASSERT_EQ(reply["accounts"].size(), 1u);
    const Json &account = reply["accounts"][0];
    EXPECT_EQ(decryptedField(client, account, "login"), QStringLiteral("ann"));
    EXPECT_EQ(decryptedField(client, account, "password"), QStringLiteral("pässword"));
    EXPECT_EQ(decryptedField(client, account, "title2"), QStringLiteral("Shop"));
    EXPECT_EQ(account["databaseName"], "");

    // A token that was never issued: no accounts, but the url and a verifier.
    Json wrong = client.withToken(QStringLiteral("get_web_accounts_2"), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="));
    wrong["url"] = client.encrypt(QStringLiteral("shop.testshop.com"));
    const Json refused = client.send(wrong);
    EXPECT_FALSE(refused["success"].get<bool>());
    EXPECT_FALSE(refused.contains("accounts"));
    EXPECT_EQ(refused["url"], wrong["url"]);
    // A refused token is not a lost key: the reply is still signed with the shared key, unlike the
    // bare reply to an unverified request.
    EXPECT_TRUE(client.isVerified(refused));

    // The count needs no token and sends no account data.
    Json count = client.request(QStringLiteral("get_count"));
    count["url"] = client.encrypt(QStringLiteral("testshop.com"));
    const Json counted = client.send(count);
    // The card is stored under shop.testshop.com and is counted for testshop.com, so the count
    // goes by domain too. The card on other.com is left out, which gives 1.
    EXPECT_EQ(counted["count"], 1);
    EXPECT_FALSE(counted.contains("accounts"));
}

// Uses two loaded databases to show that the choice between a host match and a domain match is
// made for each database on its own, and that the results are then joined.
TEST_F(AutofillServerTest, MatchesByHostFirstThenByRegistrableDomainAcrossDatabases) {
    const auto main = createMain();
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    // The extra database is created by a queued task. Until the tasks have finished, its model may
    // not be there to fill.
    finishAllTasks();
    const auto work = manager().databaseModelByName(QStringLiteral("Work"));
    ASSERT_TRUE(work->isLoaded());
    addLogin(*main->model(), QStringLiteral("Shop"), QStringLiteral("ann"), QStringLiteral("1"),
             QStringLiteral("https://shop.testshop.com"));
    addLogin(*main->model(), QStringLiteral("Root"), QStringLiteral("ann"), QStringLiteral("2"),
             QStringLiteral("https://testshop.com"));
    addLogin(*work->model(), QStringLiteral("Work shop"), QStringLiteral("carl"), QStringLiteral("3"),
             QStringLiteral("https://www.testshop.com"));
    // These two cards mark the limits of get_all_accounts below: a login without a website is
    // still listed there, one without a password is not.
    addLogin(*main->model(), QStringLiteral("No site"), QStringLiteral("dan"), QStringLiteral("4"), QString());
    addLogin(*main->model(), QStringLiteral("No password"), QStringLiteral("eve"), QString(),
             QStringLiteral("https://testshop.com"));

    QString token;
    AutofillTestClient client = authorizedClient(&token);
    // Sends one account query and returns its results as "title@database", in reply order. Results
    // from the main database end at the '@', as in "Shop@", while those from the extra one read
    // "Work shop@Work".
    const auto titlesFor = [&](const Json &fields) {
        Json request = client.withToken(QStringLiteral("get_web_accounts_2"), token, fields);
        // The request already holds the fields in plain text, as withToken was given them. Each is
        // overwritten with its ciphertext under the same name, since the service expects hosts
        // encrypted.
        for (auto &[key, value] : fields.items()) {
            if (value.is_string())
                request[key] = client.encrypt(QString::fromStdString(value.get<std::string>()));
            else {
                // Starts again from an empty array. Appending to the one copied from the fields
                // would leave the plain hosts in front of the encrypted ones.
                request[key] = Json::array();
                for (const auto &host : value)
                    request[key].push_back(client.encrypt(QString::fromStdString(host.get<std::string>())));
            }
        }
        QStringList titles;
        const Json reply = client.send(request);
        // Read with a default, so a reply that lacks the member fails here and prints itself
        // instead of raising an exception.
        EXPECT_TRUE(reply.value("success", false)) << reply.dump();
        for (const Json &account : reply["accounts"])
            titles << client.decrypt(account["title2"]) + QLatin1Char('@') + client.decrypt(account["databaseName"]);
        return titles;
    };

    // A host with a card of its own gets that card from the main database, while the extra database
    // has none for the host and falls back to the domain.
    EXPECT_EQ(titlesFor({{"url", "shop.testshop.com"}}),
              (QStringList{QStringLiteral("Shop@"), QStringLiteral("Work shop@Work")}));
    // A registrable domain matches by domain only; a known prefix is stripped.
    EXPECT_EQ(titlesFor({{"url", "testshop.com"}}),
              (QStringList{QStringLiteral("Root@"), QStringLiteral("Shop@"), QStringLiteral("Work shop@Work")}));
    EXPECT_EQ(titlesFor({{"url", "m.testshop.com"}}),
              (QStringList{QStringLiteral("Root@"), QStringLiteral("Shop@"), QStringLiteral("Work shop@Work")}));
    // Finding nothing is not a failure. titlesFor expects success on each call, so an unknown or
    // empty host has to give a successful reply with an empty list.
    EXPECT_EQ(titlesFor({{"url", "unknown.org"}}), QStringList());
    EXPECT_EQ(titlesFor({{"url", ""}}), QStringList());
    // "hosts" wins over "url", and a card reached through two hosts is listed once.
    EXPECT_EQ(titlesFor({{"url", "unknown.org"}, {"hosts", {"shop.testshop.com", "testshop.com"}}}),
              (QStringList{QStringLiteral("Root@"), QStringLiteral("Shop@"), QStringLiteral("Work shop@Work")}));

    Json all = client.withToken(QStringLiteral("get_all_accounts"), token);
    // Five logins were saved. Shop, Root, Work shop and No site have passwords and make up the
    // four; No password is the one left out.
    EXPECT_EQ(client.send(all)["accounts"].size(), 4u) << "every login with a password, websites or not";
}

// The accounts of a host come from cards looked up by domain once per state of the model: each
// change of the cards reaches the very next request.
TEST_F(AutofillServerTest, AccountsOfAHostFollowEveryChangeOfTheCards) {
    // The lookup is called directly here, without client or token, so what is tested is whether
    // its remembered result is dropped after each kind of change: an edit, the autofill switch,
    // deletion, restoring and a refill.
    const auto main = createMain();
    const std::shared_ptr<Model> model = main->model();
    const qint32 shop = addLogin(*model, QStringLiteral("Shop"), QStringLiteral("ann"), QStringLiteral("1"),
                                 QStringLiteral("https://shop.testshop.com"));
    const qint32 other = addLogin(*model, QStringLiteral("Other"), QStringLiteral("bob"), QStringLiteral("2"),
                                  QStringLiteral("https://testshop.com"));
    // A card without a title adds an empty string instead of being skipped, so the length of the
    // list still equals the number of accounts found.
    const auto titles = [](const QString &host) {
        QStringList list;
        for (const AFAccount &account : AFAccountUtils::accountsForHost(host))
            list << account.title2().value_or(QString());
        return list;
    };
    // Both cards belong to the domain testshop.com, but the exact host match of Shop keeps Other
    // out. The next check asks for the domain itself and gets both.
    EXPECT_EQ(titles(QStringLiteral("shop.testshop.com")), QStringList{QStringLiteral("Shop")});
    EXPECT_EQ(titles(QStringLiteral("testshop.com")), (QStringList{QStringLiteral("Other"), QStringLiteral("Shop")}));

    // The website moves to another domain.
    ASSERT_TRUE(model->executeTransaction([&](Model &m) {
        // Building from the existing card keeps its id, so the save replaces that card instead of
        // adding a second one. The later calls with the same id depend on this.
        XCardBuilder builder(*m.cardWithId(shop));
        // Index 2 is the website, because addLogin adds login, password and website in that order
        // and all three were given for this card.
        builder.setFieldAtIndex(2, QStringLiteral("https://shop.elsewhere.org"), 0);
        return m.saveCard(builder.build()) != 0;
    }));
    // The card must vanish from its old domain and appear under the new one. Checking both catches
    // a lookup that refreshes just one of the two.
    EXPECT_EQ(titles(QStringLiteral("testshop.com")), QStringList{QStringLiteral("Other")});
    EXPECT_EQ(titles(QStringLiteral("shop.elsewhere.org")), QStringList{QStringLiteral("Shop")});
    // Switched off, then in the trash, then back by a refill of the whole model.
    ASSERT_TRUE(model->executeTransaction([&](Model &m) { return m.setCardWithIdAutofill(shop, false); }));
    EXPECT_TRUE(titles(QStringLiteral("shop.elsewhere.org")).isEmpty());
    ASSERT_TRUE(model->executeTransaction([&](Model &m) { return m.deleteCardWithId(other); }));
    // Shop has moved to another domain and has autofill switched off, so with Other deleted
    // nothing is left for testshop.com.
    EXPECT_TRUE(titles(QStringLiteral("testshop.com")).isEmpty());
    ASSERT_TRUE(model->executeTransaction([&](Model &m) { return m.restoreCardWithId(other); }));
    // Reloads the model after the restore, so the lookup has to follow a full refill as well as a
    // single edit.
    model->updateModel();
    EXPECT_EQ(titles(QStringLiteral("testshop.com")), QStringList{QStringLiteral("Other")});
}

TEST_F(AutofillServerTest, FavouritesComeFirstOnlyWhenTheSettingIsOn) {
    const auto main = createMain();
    // The starred card has the title that sorts last, so nothing but the star can bring it to the
    // front. With equal titles, or a starred "alpha", the test could pass by accident.
    addLogin(*main->model(), QStringLiteral("Zeta"), QStringLiteral("z"), QStringLiteral("1"),
             QStringLiteral("https://fav.com"), true);
    addLogin(*main->model(), QStringLiteral("alpha"), QStringLiteral("a"), QStringLiteral("1"),
             QStringLiteral("https://fav.com"));
    QString token;
    AutofillTestClient client = authorizedClient(&token);
    for (const bool atTop : {true, false}) {
        // The token was issued before the loop and is used in both rounds, so this setting, unlike
        // the password interval in TokenLifetimesFollowTheSettingAtIssue, must leave tokens alone.
        SettingsModel::instance().setIsFavoritesAtTop(atTop);
        Json request = client.withToken(QStringLiteral("get_web_accounts_2"), token);
        request["url"] = client.encrypt(QStringLiteral("fav.com"));
        const Json accounts = client.send(request)["accounts"];
        ASSERT_EQ(accounts.size(), 2u);
        EXPECT_EQ(client.decrypt(accounts[0]["title2"]), atTop ? QStringLiteral("Zeta") : QStringLiteral("alpha"));
    }
    // The settings object outlives the test. The short spin lets reactions to the change run now
    // and not in the middle of the next test.
    SettingsModel::instance().setIsFavoritesAtTop(false);
    spinEventLoop(5);
}

// Checks the HTTP layer in front of the protocol: which heads are let through, which are refused
// with an empty 400, and that the service goes on working for its client afterwards.
TEST_F(AutofillServerTest, RefusesWhatABrowserPageOrAHostileClientCouldSend) {
    AutofillTestClient client(servicePort());
    ASSERT_TRUE(client.handshake());
    // The same request is reused by many cases. Just the HTTP status is compared, so a 200 means
    // that the request got past the HTTP checks and was recognised, not that its command
    // succeeded.
    const QByteArray body = QByteArray::fromStdString(client.request(QStringLiteral("test_handshake")).dump());
    const QByteArray port = QByteArray::number(servicePort());
    // Appends a correct Content-Length as the last header and ends the head. Each head must
    // therefore end in a line break, and a case that brings its own Content-Length sends the
    // header twice, its own first.
    const auto raw = [&](const QByteArray &head, const QByteArray &content) {
        return AutofillTestClient::exchange(
            servicePort(), head + "Content-Length: " + QByteArray::number(content.size()) + "\r\n\r\n" + content);
    };
    struct Case {
        const char *name;
        QByteArray head;
        QByteArray content;
        int status; // 0: closed without reply
    };
    // The filler alone is 17 * 1024 = 17408 bytes, which is over the limit of 16 KiB = 16384 bytes
    // whatever the other headers add.
    const QByteArray bigHeader = "X-Fill: " + QByteArray(17 * 1024, 'a') + "\r\n";
    // The rules behind the rows: Host may be missing, but if present it must name the loopback
    // together with the service's port, in any letter case. Origin may be missing, but if present
    // it must be a browser add-on scheme followed by a bare id. A repeated Content-Length is
    // accepted when the values agree. Method and path are not looked at.
    const QList<Case> cases{
        {"loopback host", "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n", body, 200},
        {"localhost", "POST / HTTP/1.1\r\nHost: LOCALHOST:" + port + "\r\n", body, 200},
        {"no host at all", "POST / HTTP/1.1\r\n", body, 200},
        {"any path and method", "PUT /x/y?z HTTP/1.1\r\n", body, 200},
        {"extension origin", "POST / HTTP/1.1\r\nOrigin: chrome-extension://abc\r\n", body, 200},
        {"firefox add-on origin", "POST / HTTP/1.1\r\nOrigin: moz-extension://1b2c-3d\r\n", body, 200},
        {"safari add-on origin", "POST / HTTP/1.1\r\nOrigin: Safari-Web-Extension://AB-CD\r\n", body, 200},
        {"same length twice", "POST / HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n", body,
         200},
        {"sandboxed or data: page", "POST / HTTP/1.1\r\nOrigin: null\r\n", body, 400},
        {"file: page", "POST / HTTP/1.1\r\nOrigin: file://\r\n", body, 400},
        {"other scheme", "POST / HTTP/1.1\r\nOrigin: ftp://evil.com\r\n", body, 400},
        {"add-on scheme without id", "POST / HTTP/1.1\r\nOrigin: chrome-extension://\r\n", body, 400},
        {"add-on scheme with a path", "POST / HTTP/1.1\r\nOrigin: chrome-extension://abc/x\r\n", body, 400},
        {"empty origin", "POST / HTTP/1.1\r\nOrigin:\r\n", body, 400},
        {"add-on and null origins", "POST / HTTP/1.1\r\nOrigin: chrome-extension://abc\r\nOrigin: null\r\n", body, 400},
        {"length 0 then the real one", "POST / HTTP/1.1\r\nContent-Length: 0\r\n", body, 400},
        {"lengths that disagree", "POST / HTTP/1.1\r\nContent-Length: 3\r\n", body, 400},
        {"foreign host", "POST / HTTP/1.1\r\nHost: evil.com\r\n", body, 400},
        {"rebound host", "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n", body, 400},
        {"web page origin", "POST / HTTP/1.1\r\nOrigin: https://evil.com\r\n", body, 400},
        {"plain http origin", "POST / HTTP/1.1\r\nOrigin: HTTP://evil.com\r\n", body, 400},
        {"chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n", body, 400},
        {"header over 16 KiB", "POST / HTTP/1.1\r\n" + bigHeader, body, 400},
        {"not http", "HELLO\r\n", body, 400},
        {"no body", "GET / HTTP/1.1\r\n", QByteArray(), 400},
        {"not json", "POST / HTTP/1.1\r\n", "[1,2", 400},
        {"json but not an object", "POST / HTTP/1.1\r\n", "[1,2]", 400},
        {"unknown command", "POST / HTTP/1.1\r\n", R"({"type":"drop_tables"})", 400},
    };
    for (const Case &c : cases) {
        // Each case uses a connection of its own, so a refused request cannot affect how the next
        // one is read.
        const AutofillTestClient::HttpReply reply = raw(c.head, c.content);
        EXPECT_EQ(reply.status, c.status) << c.name;
        // A refusal has no body, so the sender does not learn from it which check failed.
        if (c.status == 400) {
            EXPECT_TRUE(reply.body.isEmpty()) << c.name;
        }
    }

    // The real length first and 0 after it: refused as well, whichever length would have framed it.
    const AutofillTestClient::HttpReply realThenZero = AutofillTestClient::exchange(
        servicePort(), "POST / HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) +
                           "\r\nContent-Length: 0\r\n\r\n" + body);
    // Built by hand because raw puts the true length last. With both orders covered, neither
    // "first one wins" nor "last one wins" would pass as a way to treat lengths that disagree.
    EXPECT_EQ(realThenZero.status, 400);

    // A body over 1 MiB is refused from its announced length, before it is read.
    const AutofillTestClient::HttpReply huge = raw("POST / HTTP/1.1\r\n", QByteArray(2 * 1024 * 1024, ' '));
    // Any outcome but 200 is accepted. The server may close while the 2 MiB are still being sent,
    // and the client can then lose the reply and see no status at all.
    EXPECT_NE(huge.status, 200);
    // Still serving.
    EXPECT_TRUE(client.send(QStringLiteral("test_handshake"))["success"].get<bool>());
}

// Covers two ways to occupy the server: many connections that send nothing, which the cap limits,
// and one that stops in mid-request, which the time-out ends.
TEST_F(AutofillServerTest, HeldOpenAndSlowConnectionsCannotStarveTheServer) {
    QList<QTcpSocket *> idle;
    for (int i = 0; i < 200; ++i) {
        // The sockets have no parent and stay open until qDeleteAll below, so they are still
        // competing for places while the real client is served.
        auto *socket = new QTcpSocket();
        socket->connectToHost(QHostAddress::LocalHost, servicePort());
        idle.append(socket);
    }
    // Evicted sockets close; the server keeps the newest ones up to its cap.
    ASSERT_TRUE(waitUntil([] { return service().server().connectionCount() == MGHTTPServer::defaultMaxConnections; }));
    // The count can reach the cap while more of the 200 connections are still arriving. Spinning
    // on and checking again shows that it stays there and was not just passing through.
    spinEventLoop(50);
    EXPECT_LE(service().server().connectionCount(), MGHTTPServer::defaultMaxConnections);

    // With the cap reached, this client gets in because older idle connections give way to newer
    // ones. If the server turned new connections away instead, the handshake would fail.
    AutofillTestClient client(servicePort());
    ASSERT_TRUE(client.handshake());
    EXPECT_TRUE(client.send(QStringLiteral("test_handshake"))["success"].get<bool>());
    qDeleteAll(idle);

    // A client that stops half-way through its request is dropped after the time-out.
    service().server().setLimits(MGHTTPServer::defaultMaxHeaderBytes, MGHTTPServer::defaultMaxRequestBytes, 200,
                                 MGHTTPServer::defaultMaxConnections);
    // The time-out was just lowered to 200 ms to keep the test short. SetUp puts the default
    // limits back before each fixture test, so nothing has to be restored here.
    QTcpSocket slow;
    bool closed = false;
    // Connected before the socket is opened, so the closing cannot be missed however soon it
    // comes.
    QObject::connect(&slow, &QTcpSocket::disconnected, [&] { closed = true; });
    slow.connectToHost(QHostAddress::LocalHost, servicePort());
    ASSERT_TRUE(waitUntil([&] { return slow.state() == QAbstractSocket::ConnectedState; }));
    // The head is complete and promises 100 bytes, but one byte follows. The server has to wait
    // for the rest, and nothing but its time-out can end the wait.
    slow.write("POST / HTTP/1.1\r\nContent-Length: 100\r\n\r\n{");
    EXPECT_TRUE(waitUntil([&] { return closed; }, 3000));
}

// Follows tokens issued under different values of the password interval and shows which commands
// check the lifetime, which ignore it and which use a token up.
TEST_F(AutofillServerTest, TokenLifetimesFollowTheSettingAtIssue) {
    createMain();
    AutofillTestClient client(servicePort());
    ASSERT_TRUE(client.handshake());
    // Builds a new request, and so a new nonce, on each call. Sending one request twice would be
    // refused as a repeat and hide what is tested here.
    const auto passes = [&](const QString &command, const QString &token) {
        return client.send(client.withToken(command, token))["success"].get<bool>();
    };

    SettingsModel::instance().setAskPassword(-1);
    // The token store learns of the change through the event loop. A token requested before this
    // spin could still be issued under the old setting or be dropped by the late notice.
    spinEventLoop(5);
    const QString forever = client.authenticate(password).value();
    SettingsModel::instance().setAskPassword(5);
    spinEventLoop(5);
    EXPECT_FALSE(passes(QStringLiteral("get_cards"), forever)) << "a settings change drops every token";

    // Issued with a setting of 5, so it lives five minutes: it passes after 4 and fails after 4 +
    // 2 = 6.
    const QString fiveMinutes = client.authenticate(password).value();
    Clock::advance(4 * 60 * 1000);
    EXPECT_TRUE(passes(QStringLiteral("get_cards"), fiveMinutes));
    Clock::advance(2 * 60 * 1000);
    EXPECT_FALSE(passes(QStringLiteral("get_cards"), fiveMinutes));
    EXPECT_TRUE(passes(QStringLiteral("get_logins"), fiveMinutes)) << "recent logins ignore expiry";
    // Issuing a new token prunes the expired one, for every command.
    const QString next = client.authenticate(password).value();
    // The same command accepted this token a moment ago, although it had expired. It fails now
    // because the token is gone from the store, not because of its age.
    EXPECT_FALSE(passes(QStringLiteral("get_logins"), fiveMinutes));
    EXPECT_TRUE(passes(QStringLiteral("get_all_accounts"), next));

    SettingsModel::instance().setAskPassword(-2);
    spinEventLoop(5);
    // With this setting a token passes one check. get_logins leaves that check unspent,
    // get_all_accounts uses it, and the third command finds nothing left.
    const QString once = client.authenticate(password).value();
    EXPECT_TRUE(passes(QStringLiteral("get_logins"), once)) << "does not spend the one check";
    EXPECT_TRUE(passes(QStringLiteral("get_all_accounts"), once));
    EXPECT_FALSE(passes(QStringLiteral("get_web_accounts_2"), once));

    // A token encrypted under another nonce than the request's does not decrypt to itself.
    const QString fresh = client.authenticate(password).value();
    // The token in this request is encrypted under the request's own nonce, which is about to be
    // exchanged.
    Json request = client.withToken(QStringLiteral("get_cards"), fresh);
    const Json other = client.request(QStringLiteral("get_cards"));
    // Nonce and verifier are moved over together, so the request as a whole still verifies. The
    // refusal can then come from nothing but the token, which decrypts to something else under the
    // foreign nonce.
    request["nonce"] = other["nonce"];
    request["verifier"] = other["verifier"];
    EXPECT_FALSE(client.send(request)["success"].get<bool>());
    SettingsModel::instance().setAskPassword(30);
    spinEventLoop(5);
}

// Sends four writing commands without a token, with an unknown one and with a valid one, and
// checks the model after each stage. All three stages send the same account data, so the token
// alone makes the difference.
TEST_F(AutofillServerTest, WritingCommandsNeedAValidToken) {
    const auto main = createMain();
    const qint32 cardId = addLogin(*main->model(), QStringLiteral("Shop"), QStringLiteral("ann"), QStringLiteral("old"),
                                   QStringLiteral("https://shop.com"));
    const qsizetype cardsBefore = main->model()->cards().size();
    AutofillTestClient client(servicePort());
    ASSERT_TRUE(client.handshake());

    // One account object serves all four commands: add_card takes the title and login for a new
    // card, while the others find the existing card by cardId. Texts are encrypted; the id, the
    // star and the database name are not.
    const auto accountJson = [&](const QString &pass, bool star) {
        Json account;
        account["title2"] = client.encrypt(QStringLiteral("New"));
        account["login"] = client.encrypt(QStringLiteral("neo"));
        account["password"] = client.encrypt(pass);
        account["cardId"] = cardId;
        account["hasStar"] = star;
        account["databaseName"] = "";
        return account;
    };
    const auto sendWith = [&](const QString &command, const std::optional<QString> &token) {
        Json request = token ? client.withToken(command, *token) : client.request(command);
        request["account"] = accountJson(QStringLiteral("new"), true);
        // The address has a path, a query and a fragment on purpose, to show below that none of
        // them is stored with the new card.
        request["href"] = client.encrypt(QStringLiteral("https://shop.com/a/b?c#d"));
        const Json reply = client.send(request);
        // The reply is sent before the edit runs. Spinning after refused commands matters as well:
        // an edit queued by mistake would otherwise go unseen in the checks that follow.
        runQueuedEdits();
        return reply["success"].get<bool>();
    };
    for (const char *command : {"add_card", "assign_account", "change_password", "set_has_star"}) {
        EXPECT_FALSE(sendWith(QString::fromLatin1(command), std::nullopt)) << command;
        EXPECT_FALSE(sendWith(QString::fromLatin1(command), QStringLiteral("forged"))) << command;
    }
    // The replies alone would not prove that nothing was written, so the card count and each
    // property the commands could have touched are compared with their first values.
    EXPECT_EQ(main->model()->cards().size(), cardsBefore);
    XCardPtr card = main->model()->cardWithId(cardId);
    EXPECT_EQ(card->password(), QStringLiteral("old"));
    EXPECT_FALSE(card->hasStar());
    EXPECT_EQ(card->websites().size(), 1);

    const QString token = client.authenticate(password).value();
    for (const char *command : {"add_card", "assign_account", "change_password", "set_has_star"})
        EXPECT_TRUE(sendWith(QString::fromLatin1(command), token)) << command;
    // Fetched again, so that the checks see the card as it stands after the edits and not the one
    // read before them.
    card = main->model()->cardWithId(cardId);
    EXPECT_EQ(card->password(), QStringLiteral("new"));
    EXPECT_TRUE(card->hasStar());
    EXPECT_EQ(card->websites().size(), 2);
    // Four commands succeeded but one card was added. The other three changed the existing card:
    // its password, its star and its list of websites.
    EXPECT_EQ(main->model()->cards().size(), cardsBefore + 1);

    // The new login: title, colour, symbol, fields in order, autofill on, web-accounts label.
    XCardPtr added;
    for (const XCardPtr &candidate : main->model()->cards()) {
        if (candidate->title() == QStringLiteral("New"))
            added = candidate;
    }
    ASSERT_TRUE(added);
    EXPECT_EQ(added->color(), QStringLiteral("green"));
    EXPECT_EQ(added->symbol(), QStringLiteral("web_site"));
    EXPECT_EQ(added->autofill(), 1);
    ASSERT_EQ(added->fields().size(), 3);
    EXPECT_EQ(added->fields().at(0)->type(), QStringLiteral("login"));
    EXPECT_EQ(added->fields().at(1)->value(), QStringLiteral("new"));
    EXPECT_EQ(added->fields().at(2)->value(), QStringLiteral("https://shop.com/"));
    EXPECT_EQ(added->labelIds(), QList<qint32>{main->model()->webAccountsLabelId()});
}

// A request captured off the loopback and sent again does nothing: its token remembers the nonces it
// came with. A fresh request with the same token still works.
TEST_F(AutofillServerTest, ARequestSentAgainIsRefusedWhileItsTokenLives) {
    const auto main = createMain();
    QString token;
    AutofillTestClient client = authorizedClient(&token);
    const qsizetype cardsBefore = main->model()->cards().size();

    // Built once and then sent three times unchanged, so each copy has the same nonce and the same
    // token.
    Json add = client.withToken(QStringLiteral("add_card"), token);
    add["account"] = {{"title2", client.encrypt(QStringLiteral("Once"))},
                      {"login", client.encrypt(QStringLiteral("ann"))},
                      {"password", client.encrypt(QStringLiteral("pw"))}};
    add["href"] = client.encrypt(QStringLiteral("https://once.com/in"));
    const Json first = client.send(add);
    EXPECT_TRUE(first["success"].get<bool>());
    for (int i = 0; i < 2; ++i) {
        const Json again = client.send(add);
        EXPECT_FALSE(again["success"].get<bool>());
        EXPECT_TRUE(client.isVerified(again)) << "the key is still held";
    }
    runQueuedEdits();
    // The edits run after the replies, so this count shows that the two repeats were not merely
    // answered with a failure but queued nothing either.
    EXPECT_EQ(main->model()->cards().size(), cardsBefore + 1);

    // Reading and form submission alike; a form submitted again never asks the user again either.
    const Json read = client.withToken(QStringLiteral("get_all_accounts"), token);
    EXPECT_TRUE(client.send(read)["success"].get<bool>());
    EXPECT_FALSE(client.send(read)["success"].get<bool>());
    EXPECT_FALSE(client.send(read).contains("accounts"));
    // No savePasswords option is given, so an accepted submission opens the save window. That
    // makes the number of recorded requests a count of accepted submissions.
    Json submit = client.withToken(QStringLiteral("form_submit"), token);
    submit["url"] = client.encrypt(QStringLiteral("new.com"));
    submit["href"] = client.encrypt(QStringLiteral("https://new.com/in"));
    submit["account"] = {{"login", client.encrypt(QStringLiteral("x"))},
                         {"password", client.encrypt(QStringLiteral("p"))}};
    m_saveRequests.clear();
    EXPECT_TRUE(client.send(submit)["success"].get<bool>());
    EXPECT_FALSE(client.send(submit)["success"].get<bool>());
    runQueuedEdits();
    EXPECT_EQ(m_saveRequests.size(), 1);

    // The fourth request accepted with this token, after the card, the read and the form. The
    // refused repeats add no nonce, so the count checked next is 4 and not 9.
    EXPECT_TRUE(client.send(client.withToken(QStringLiteral("get_all_accounts"), token))["success"].get<bool>());
    // The nonces go with their token: a settings change drops both.
    EXPECT_EQ(handler().tokens().tokens().constFirst().nonceCount(), 4);
    SettingsModel::instance().setAskPassword(5);
    spinEventLoop(5);
    // The whole store is empty after the change, and the nonces went with the token that held
    // them. A captured request stays useless, since its token is no longer known.
    EXPECT_TRUE(handler().tokens().tokens().isEmpty());
    SettingsModel::instance().setAskPassword(30);
    spinEventLoop(5);
}

// Works on a token object alone, with no service running. The limit keeps the memory of a
// long-lived token bounded.
TEST(AutofillTokenNonces, ATokenRemembersABoundedNumberOfNoncesThenWearsOut) {
    AutofillToken token(30);
    EXPECT_TRUE(token.spendNonce("a"));
    EXPECT_FALSE(token.spendNonce("a"));
    // Starts at the current count of 1, so the loop adds exactly as many nonces as still fit. The
    // names "1n", "2n" and so on cannot clash with "a" or with each other.
    for (qsizetype i = token.nonceCount(); i < AutofillToken::maxNonces; ++i)
        ASSERT_TRUE(token.spendNonce(QByteArray::number(i) + "n"));
    EXPECT_EQ(token.nonceCount(), AutofillToken::maxNonces);
    EXPECT_FALSE(token.spendNonce("fresh")) << "worn out rather than forgetting old nonces";
}

// Walks through the choices for a submitted form: do nothing, save or update at once, or ask
// through the save window. The outcome depends on the password, the option, the token, the ignored
// hosts and the cards already stored.
TEST_F(AutofillServerTest, FormSubmitSavesAsksOrIgnoresByTheDecisionTable) {
    const auto main = createMain();
    const qint32 known = addLogin(*main->model(), QStringLiteral("Known"), QStringLiteral("ann"),
                                  QStringLiteral("same"), QStringLiteral("https://site.com"));
    handler().ignoreUrl(QStringLiteral("ignored.com"));
    QString token;
    AutofillTestClient client = authorizedClient(&token);
    const qsizetype baseCount = main->model()->cards().size();

    // One submission and its expected result. saved and asked count for this row alone, while
    // knownPassword is the password of the Known card after the row, including the effect of
    // earlier rows. An empty option leaves the member out of the request.
    struct Row {
        const char *name;
        const char *host;
        const char *login;
        const char *pass;
        std::optional<const char *> option;
        bool withToken;
        int saved; // new cards
        int asked; // save windows
        const char *knownPassword;
    };
    // The order of the rows matters, because they share one model. The last row saves x on
    // new.com, so the rows before it must not store that login, and "changed" remains the known
    // password once the update row has run.
    const QList<Row> rows{
        {"masked password", "new.com", "x", "****", "auto", true, 0, 0, "same"},
        {"empty password", "new.com", "x", "", "auto", true, 0, 0, "same"},
        {"off", "new.com", "x", "p", "off", true, 0, 0, "same"},
        {"ask on an ignored host", "ignored.com", "x", "p", "ask", true, 0, 0, "same"},
        {"absent option asks", "new.com", "x", "p", std::nullopt, true, 0, 1, "same"},
        {"auto on an ignored host saves", "ignored.com", "x", "p", "auto", true, 1, 0, "same"},
        {"auto without a token asks", "new.com", "x", "p", "auto", false, 0, 1, "same"},
        {"auto with the known password", "site.com", "ann", "same", "auto", true, 0, 0, "same"},
        {"auto with a changed password updates", "site.com", "ann", "changed", "auto", true, 0, 0, "changed"},
        {"auto for a new login saves", "new.com", "x", "p", "auto", true, 1, 0, "changed"},
    };
    // Adds up the new cards of the rows so far, since nothing is removed in between: 1 from the
    // row of the ignored host with auto, 2 after the last row.
    int savedSoFar = 0;
    for (const Row &row : rows) {
        m_saveRequests.clear();
        Json request = row.withToken ? client.withToken(QStringLiteral("form_submit"), token)
                                     : client.request(QStringLiteral("form_submit"));
        request["url"] = client.encrypt(QString::fromLatin1(row.host));
        request["href"] = client.encrypt(QStringLiteral("https://") + QLatin1String(row.host) + QStringLiteral("/in"));
        request["account"] = {{"login", client.encrypt(QString::fromLatin1(row.login))},
                              {"password", client.encrypt(QString::fromLatin1(row.pass))}};
        if (row.option)
            request["savePasswords"] = *row.option;
        // The reply is a success in each row, even when the form is ignored. The decision can
        // therefore be read only from the model and the recorded windows.
        EXPECT_TRUE(client.send(request)["success"].get<bool>()) << row.name;
        runQueuedEdits();
        savedSoFar += row.saved;
        EXPECT_EQ(main->model()->cards().size(), baseCount + savedSoFar) << row.name;
        // The records are cleared at the start of each round, so this compares the windows of one
        // row and not a running total.
        EXPECT_EQ(m_saveRequests.size(), row.asked) << row.name;
        EXPECT_EQ(main->model()->cardWithId(known)->password(), QString::fromLatin1(row.knownPassword)) << row.name;
    }
}

// Two logins share a site but not a password, so the old password in the request decides which of
// them is offered for the change.
TEST_F(AutofillServerTest, ChangeSubmitOffersTheLoginsWithTheOldPassword) {
    const auto main = createMain();
    addLogin(*main->model(), QStringLiteral("A"), QStringLiteral("ann"), QStringLiteral("old"),
             QStringLiteral("https://site.com"));
    addLogin(*main->model(), QStringLiteral("B"), QStringLiteral("bob"), QStringLiteral("other"),
             QStringLiteral("https://site.com"));
    AutofillTestClient client(servicePort());
    ASSERT_TRUE(client.handshake());
    // The request carries no token. The answer to it is a call of the change window's hook, and
    // the helper spins the queue so that the call is recorded before it returns.
    const auto submit = [&](const char *oldPassword, const char *option) {
        Json request = client.request(QStringLiteral("change_submit"));
        request["url"] = client.encrypt(QStringLiteral("site.com"));
        request["account"] = {{"oldPassword", client.encrypt(QString::fromLatin1(oldPassword))},
                              {"password", client.encrypt(QStringLiteral("fresh"))}};
        request["savePasswords"] = option;
        client.send(request);
        runQueuedEdits();
    };
    // When no login of the site has the old password there is nothing to change, so no window
    // opens even with the option "auto".
    submit("nobody-has-this", "auto");
    EXPECT_TRUE(m_changeRequests.isEmpty());
    submit("old", "off");
    EXPECT_TRUE(m_changeRequests.isEmpty());
    // "auto" still goes through the window here, unlike in a form submission, where it can save at
    // once.
    submit("old", "auto");
    ASSERT_EQ(m_changeRequests.size(), 1);
    EXPECT_EQ(m_changeRequests[0].password, QStringLiteral("fresh"));
    ASSERT_EQ(m_changeRequests[0].accounts.size(), 1);
    EXPECT_EQ(m_changeRequests[0].accounts[0].login(), QStringLiteral("ann"));
}

// Follows the count of wrong passwords from an unloaded database through the hold, its growth to
// the upper limit and its end by a desktop unlock. The stored password must survive all of it.
TEST_F(AutofillServerTest, WrongPasswordsNeverEraseTheStoredPasswordAndAreHeldOff) {
    // The main password is stored only while fast unlock (or biometrics) wants it.
    SettingsModel::instance().setFastUnlock(1);
    // Created after the setting above was switched on, so that the password goes into the
    // keychain. The next line makes sure of it, as the later checks would mean nothing otherwise.
    createMain();
    ASSERT_TRUE(keychainHasPassword());
    // As after a restart: nothing loaded, the password only in the keychain.
    manager().create();
    spinEventLoop(10);
    ASSERT_TRUE(manager().mainDatabaseModel()->isUnloaded());

    AutofillTestClient client(servicePort());
    ASSERT_TRUE(client.handshake());
    // The clock does not move during these attempts, so they build up a hold that also covers the
    // right password tried next.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(client.authenticate(QStringLiteral("guess %1").arg(i)).has_value());
    EXPECT_TRUE(keychainHasPassword());
    // Wrong guesses must not load the database, even though the right password is at hand in the
    // keychain.
    EXPECT_TRUE(manager().mainDatabaseModel()->isUnloaded());

    // Held off now, even for the right password.
    EXPECT_FALSE(client.authenticate(password).has_value());
    // Moves past the hold built up by the five failures, which is thus shorter than 1.5 seconds.
    Clock::advance(1500);
    EXPECT_TRUE(client.authenticate(password).has_value()) << "loads with the right password once the hold ends";
    EXPECT_TRUE(manager().mainDatabaseModel()->isLoaded());

    // Every further failure doubles the hold, up to a minute; a desktop unlock ends it.
    for (int i = 0; i < 10; ++i) {
        // Longer than the greatest hold, so each attempt is really tested and counted as a
        // failure. Attempts made during a hold would not show how far it grows.
        Clock::advance(61'000);
        client.authenticate(QStringLiteral("again"));
    }
    // The last failure is now 59 seconds old and the hold is still on. Two more seconds make 61
    // and end it, which places the limit at about a minute and shows that the refused attempt in
    // between did not prolong it.
    Clock::advance(59'000);
    EXPECT_FALSE(client.authenticate(password).has_value());
    Clock::advance(2'000);
    EXPECT_TRUE(client.authenticate(password).has_value());
    // A right password entered in the browser does not clear the count of failures: a single new
    // failure brings the hold back at once, whereas the first failure after a clean start does
    // not.
    client.authenticate(QStringLiteral("again"));
    EXPECT_FALSE(client.authenticate(password).has_value());
    UnlockModel::instance().applicationDidUnlock(true);
    // The unlock reaches the handler through the event loop, so the test waits for the count to
    // drop before it tries the password.
    ASSERT_TRUE(waitUntil([] { return handler().passwordFailures() == 0; }));
    EXPECT_TRUE(client.authenticate(password).has_value());
    EXPECT_TRUE(keychainHasPassword());
    SettingsModel::instance().setFastUnlock(0);
}

// Covers the way to a token without a password in the browser: the client asks for a window, the
// user's answer is stored with a time limit, and the client polls until it can collect the token.
TEST_F(AutofillServerTest, AnAuthorizationYieldsOneTokenWithinThirtySeconds) {
    createMain();
    AutofillTestClient client(servicePort());
    ASSERT_TRUE(client.handshake());
    EXPECT_TRUE(client.send(QStringLiteral("start_authorization"))["success"].get<bool>());
    EXPECT_TRUE(client.send(QStringLiteral("start_authorization"))["success"].get<bool>());
    runQueuedEdits();
    EXPECT_EQ(m_authorizeCalls, 1) << "one window for two requests";
    // No positive answer has been stored yet, so polling is a plain failure and the client can go
    // on asking.
    EXPECT_FALSE(client.send(QStringLiteral("get_authorization_result"))["success"].get<bool>());

    // Stands in for the user's consent in the window, since the recording hook opens none. The
    // answer is good for 30 seconds.
    handler().setAuthorizationResult(RottenBool(true, 30));
    Json reply = client.send(QStringLiteral("get_authorization_result"));
    EXPECT_TRUE(reply["success"].get<bool>());
    const QString token = client.decrypt(reply["token"]);
    EXPECT_EQ(token.size(), 24);
    EXPECT_TRUE(client.send(client.withToken(QStringLiteral("get_cards"), token))["success"].get<bool>());
    reply = client.send(QStringLiteral("get_authorization_result"));
    // The answer itself is still positive, but the token was handed out once. A client must look
    // for the token member and not rely on success.
    EXPECT_TRUE(reply["success"].get<bool>());
    EXPECT_FALSE(reply.contains("token")) << "collected once";

    // Stored anew because the first answer has been collected. Without this the token would be
    // missing for that reason, and the expiry after 31 seconds would go untested.
    handler().setAuthorizationResult(RottenBool(true, 30));
    Clock::advance(31'000);
    EXPECT_FALSE(client.send(QStringLiteral("get_authorization_result")).contains("token"));
}

TEST_F(AutofillServerTest, PaymentCardsAndRecentLoginsReachOnlyTokenHolders) {
    const auto main = createMain();
    // Each role doubles as the name of its field, and the fields are plain text ones. The role is
    // what marks a field as part of a payment card.
    const auto addPayment = [&](const QString &title, const QList<QPair<QString, QString>> &roleValues) {
        XCardBuilder builder;
        builder.setTitle(title);
        for (const auto &[role, value] : roleValues)
            builder.addFieldWithName(role, value, QStringLiteral("text"), role);
        builder.setAutofill(1);
        const XCardPtr card = builder.build();
        main->model()->executeTransaction([&](Model &m) { return m.saveCard(card) != 0; });
    };
    addPayment(QStringLiteral("No code"), {{QStringLiteral("cc-name"), QStringLiteral("Ann")},
                                           {QStringLiteral("cc-number"), QStringLiteral("4111 1111 1111 1111")},
                                           {QStringLiteral("cc-exp"), QStringLiteral("03/40")}});
    // Has a number and an expiry month but no year, and it is absent from the reply: get_cards
    // below returns one card of the two.
    addPayment(QStringLiteral("Month only"), {{QStringLiteral("cc-name"), QStringLiteral("Ann")},
                                              {QStringLiteral("cc-number"), QStringLiteral("4111")},
                                              {QStringLiteral("cc-exp-month"), QStringLiteral("03")},
                                              {QStringLiteral("cc-csc"), QStringLiteral("123")}});
    for (int i = 0; i < 12; ++i) {
        // Gives each card a time of its own. If several were saved at the same moment, "newest
        // first" would have no definite order to check.
        Clock::advance(1000);
        addLogin(*main->model(), QStringLiteral("L%1").arg(i), QStringLiteral("user%1").arg(i % 10),
                 QStringLiteral("p"), QStringLiteral("https://l.com"));
    }
    QString token;
    AutofillTestClient client = authorizedClient(&token);

    Json reply = client.send(client.withToken(QStringLiteral("get_cards"), token));
    ASSERT_EQ(reply["cards"].size(), 1u);
    // The number comes back without its spaces, and the single field "03/40" is split so that the
    // year reads 2040. No security code was stored, so the member is left out instead of being
    // sent empty.
    EXPECT_EQ(client.decrypt(reply["cards"][0]["number"]), QStringLiteral("4111111111111111"));
    EXPECT_EQ(client.decrypt(reply["cards"][0]["expYear"]), QStringLiteral("2040"));
    EXPECT_FALSE(reply["cards"][0].contains("csc"));

    reply = client.send(client.withToken(QStringLiteral("get_logins"), token));
    // Going back from L11 gives user1 and L10 gives user0, then L9 to L3 give user9 to user3,
    // which makes nine. user2 would be the tenth and is cut off, and the older cards L1 and L0 add
    // no second entry.
    QStringList logins;
    for (const Json &login : reply["logins"])
        logins << client.decrypt(login);
    // Newest first, each once at the place of its newest card, nine at most.
    EXPECT_EQ(logins, (QStringList{QStringLiteral("user1"), QStringLiteral("user0"), QStringLiteral("user9"),
                                   QStringLiteral("user8"), QStringLiteral("user7"), QStringLiteral("user6"),
                                   QStringLiteral("user5"), QStringLiteral("user4"), QStringLiteral("user3")}));

    EXPECT_FALSE(client.send(QStringLiteral("get_cards"))["success"].get<bool>());
    EXPECT_FALSE(client.send(QStringLiteral("get_logins"))["success"].get<bool>());
}

// Fast unlock takes part of the main password in exchange for a full token. It is tested switched
// off, switched on, and after a wrong attempt.
TEST_F(AutofillServerTest, FastUnlockIssuesATokenAndAWrongAttemptSwitchesItOff) {
    createMain();
    AutofillTestClient client(servicePort());
    ASSERT_TRUE(client.handshake());
    SettingsModel::instance().setFastUnlock(0);
    Json reply = client.send(QStringLiteral("can_fast_unlock"));
    EXPECT_FALSE(reply["success"].get<bool>());
    EXPECT_EQ(reply["mode"], 0);

    SettingsModel::instance().setFastUnlock(2);
    reply = client.send(QStringLiteral("can_fast_unlock"));
    EXPECT_TRUE(reply["success"].get<bool>());
    // The mode in the reply follows the setting, so the browser learns from it which kind of entry
    // to offer.
    EXPECT_EQ(reply["mode"], 2);
    const auto fastUnlock = [&](const QString &symbols) {
        Json request = client.request(QStringLiteral("fast_unlock"));
        request["fastUnlock"] = client.encrypt(symbols);
        return client.send(request);
    };
    // The last four characters of the main password are enough in this mode, and the result is a
    // token of the same length as one issued for the whole password.
    reply = fastUnlock(password.right(4));
    EXPECT_TRUE(reply["success"].get<bool>());
    EXPECT_EQ(client.decrypt(reply["token"]).size(), 24);

    EXPECT_FALSE(fastUnlock(QStringLiteral("nope"))["success"].get<bool>());
    // One wrong attempt is enough to switch it off. The setting itself is still 2, so the refusal
    // comes from the handler's own state.
    EXPECT_FALSE(client.send(QStringLiteral("can_fast_unlock"))["success"].get<bool>());
    EXPECT_FALSE(fastUnlock(password.right(4))["success"].get<bool>()) << "off until the next unlock";
    SettingsModel::instance().setFastUnlock(0);
    // The handler outlives the test and keeps fast unlock off until an unlock, so one is reported
    // here for the tests that follow.
    UnlockModel::instance().applicationDidUnlock(false);
}

// Tests the server class by itself on ports of its own: a failed start, a start repeated while
// running, a request that arrives in pieces, and a stop repeated.
TEST(MGHTTPServerTest, StartsOnceRefusesATakenPortAndReadsRequestsInPieces) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    MGHTTPServer server(holder.serverPort());
    QList<int> states;
    QObject::connect(&server, &MGHTTPServer::stateChanged, [&](int state) { states << state; });
    server.start();
    // Checked right after the call, with no event loop in between, so the failure has to be known
    // when start returns. The error is kept for the caller to read.
    EXPECT_EQ(server.state(), MGHTTPServer::Idle);
    ASSERT_TRUE(server.lastError().has_value());
    EXPECT_EQ(server.lastError()->domain, QStringLiteral("HTTPServerError"));
    EXPECT_EQ(states, (QList<int>{MGHTTPServer::Starting, MGHTTPServer::Idle}));

    // Read before the holder closes, as a closed QTcpServer reports port 0. The server was given
    // the same number and can be started again on it.
    const quint16 port = holder.serverPort();
    holder.close();
    // Echoes the method and the body, so the reply shows what the server put together from the
    // pieces.
    server.setResponder([](const MGHTTPRequest &request) {
        return MGHTTPServer::serializeResponse(200, {}, request.method + ' ' + request.body);
    });
    server.start();
    // A second start while running must change nothing. The count of Running states at the end
    // would be 2 if it began anew.
    server.start();
    EXPECT_EQ(server.state(), MGHTTPServer::Running);
    EXPECT_FALSE(server.lastError().has_value());

    QTcpSocket socket;
    QByteArray received;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    // The break falls inside a header name, so the server must keep what it has and go on parsing
    // when more arrives.
    socket.write("PATCH /any HTTP/1.1\r\nContent-");
    spinEventLoop(20);
    // Completes the head and brings two of the five body bytes. Answering now would hand the
    // responder a cut-off body.
    socket.write("Length: 5\r\n\r\nab");
    spinEventLoop(20);
    EXPECT_TRUE(received.isEmpty()) << "waits for the whole body";
    socket.write("cde");
    // The server closes the connection after its reply, so once the socket is unconnected the
    // received data is complete.
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(received.endsWith("\r\n\r\nPATCH abcde")) << received.toStdString();

    server.stop();
    // Stopping a stopped server must be harmless too, and the last state reported stays Idle.
    server.stop();
    EXPECT_EQ(states.last(), MGHTTPServer::Idle);
    EXPECT_EQ(states.count(MGHTTPServer::Running), 1);
}

} // namespace

// A lock takes every token away and the card commands answer nothing until the master password is
// entered again, in the browser or at the desktop; the handshakes and the password entry still work.
TEST_F(AutofillServerTest, ALockedProgramAnswersNoCardCommand) {
    const auto main = createMain();
    addLogin(*main->model(), QStringLiteral("Shop"), QStringLiteral("ann"), QStringLiteral("pw"),
             QStringLiteral("https://shop.com"));
    QString token;
    AutofillTestClient client = authorizedClient(&token);
    // Fills in the members that the different card commands read, so one helper can send them all.
    // The token is captured by reference, so the calls made after a new one is assigned below use
    // the new one.
    const auto withToken = [&](const char *command) {
        Json request = client.withToken(QString::fromLatin1(command), token);
        request["url"] = client.encrypt(QStringLiteral("shop.com"));
        request["href"] = client.encrypt(QStringLiteral("https://shop.com/in"));
        request["account"] = {{"login", client.encrypt(QStringLiteral("eve"))},
                              {"password", client.encrypt(QStringLiteral("stolen"))}};
        request["savePasswords"] = "auto";
        return client.send(request);
    };
    const QList<const char *> cardCommands{"get_web_accounts_2", "get_logins",  "get_cards",      "get_all_accounts",
                                           "get_count",          "add_card",    "assign_account", "change_password",
                                           "set_has_star",       "form_submit", "change_submit"};
    // Shows that the token works before the lock, so the refusals that follow can be put down to
    // the lock.
    EXPECT_TRUE(withToken("get_all_accounts")["success"].get<bool>());

    const qsizetype cards = main->model()->cards().size();
    UnlockModel::instance().applicationDidLock();
    // No event loop runs between the lock and this check: the handler must be locked, and its
    // tokens gone, by the time applicationDidLock returns.
    EXPECT_TRUE(handler().isLocked());
    EXPECT_TRUE(handler().tokens().tokens().isEmpty());
    // The lock also takes the cards out of memory; a command could not reach them if it tried.
    ASSERT_TRUE(waitUntil([&] { return main->isUnloaded(); }));
    for (const char *command : cardCommands) {
        const Json reply = withToken(command);
        EXPECT_FALSE(reply["success"].get<bool>()) << command;
        // The key outlives the lock, so the client gets a signed refusal and need not shake hands
        // again before it sends the password.
        EXPECT_TRUE(client.isVerified(reply)) << command;
        EXPECT_FALSE(reply.contains("accounts") || reply.contains("cards") || reply.contains("logins")) << command;
        EXPECT_EQ(reply["count"].get<int>(), 0) << command;
    }
    // Gives refused submissions the chance to show themselves. A window queued during the lock
    // would be recorded here.
    runQueuedEdits();
    EXPECT_TRUE(m_saveRequests.isEmpty());
    EXPECT_TRUE(m_changeRequests.isEmpty());
    EXPECT_TRUE(client.send(QStringLiteral("test_handshake"))["success"].get<bool>());
    EXPECT_FALSE(client.send(QStringLiteral("can_fast_unlock"))["success"].get<bool>());

    // The master password entered in the browser: a new token, the cards back as they were, and the
    // client reads again.
    token = client.authenticate(password).value();
    EXPECT_FALSE(handler().isLocked());
    // Waits for the same number of cards as before the lock, which also shows that add_card, sent
    // while locked, left nothing behind.
    EXPECT_TRUE(waitUntil([&] { return main->model()->cards().size() == cards; }));
    EXPECT_TRUE(withToken("get_all_accounts")["success"].get<bool>());

    // The lock window coming back (after a browser request's window) is no new lock: the browser
    // keeps what it was given.
    UnlockModel::instance().applicationDidLock();
    // The desktop has not been unlocked since the first lock, so this second notice marks no
    // change and the token issued in the browser has to survive it.
    EXPECT_TRUE(withToken("get_all_accounts")["success"].get<bool>());

    // Unlocked at the desktop, locked again, unlocked: the old token stays gone.
    UnlockModel::instance().applicationDidUnlock(true);
    // This lock follows a desktop unlock and therefore counts as a new one, which drops the token
    // that survived the notice above.
    UnlockModel::instance().applicationDidLock();
    UnlockModel::instance().applicationDidUnlock(true);
    spinEventLoop(10);
    EXPECT_FALSE(handler().isLocked());
    // get_count needs no token, so its success shows that the program is unlocked again. The
    // failure after it is then due to the old token, which an unlock does not bring back.
    EXPECT_TRUE(client.send(QStringLiteral("get_count"))["success"].get<bool>());
    EXPECT_FALSE(withToken("get_all_accounts")["success"].get<bool>());
}
