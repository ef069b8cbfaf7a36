// The Dropbox driver against a local fake of Dropbox's OAuth endpoints and API version 2.
#include "sync/DropboxDriver.h"
#include "ProviderDriverFixture.h"
#include "storage/DatabaseUtils.h"
#include "support/FakeDropboxServer.h"

#include <QUrlQuery>

namespace {

const QString dropboxFileName = QStringLiteral("Kestrova.db");
// The configuration holds just the account's id under this key; the tokens are kept in the
// keychain and looked up by that id.
const QString uidKey = QStringLiteral("dropbox_token_uid");

// Puts the real Dropbox driver behind the account and a fake server behind the driver. googletest
// builds a new fixture for each test, so files, grants and recorded requests start fresh.
class DropboxDriverTest : public ProviderDriverTest {
protected:
    void SetUp() override {
        ProviderDriverTest::SetUp();
        // The base set-up comes first and the Dropbox driver is plugged afterwards, before a test
        // makes its account.
        CloudDriverRegistry::plug(SyncNames::Kind::dropbox, CloudDriverRegistry::factoryOf<DropboxDriver>());
        m_server.applySettings();
    }

    // Signs in through the real flow, on m_owner when no owner is given. A failure is only
    // recorded, because a fatal assertion cannot be used in a function that returns a value.
    std::shared_ptr<Cloud> signedIn(TestCloudOwner *on = nullptr) {
        auto cloud = makeCloud(SyncNames::Kind::dropbox, Cloud::NotAuthenticated, on);
        EXPECT_TRUE(signIn(*cloud));
        return cloud;
    }
    // Lets a test call the driver directly, past the state check that the account makes before its
    // own operations.
    static DropboxDriver &driver(Cloud &cloud) { return *dynamic_cast<DropboxDriver *>(cloud.driver()); }

    // The JSON argument of the last request to the route.
    nlohmann::ordered_json lastArgument(const QByteArray &route) {
        const auto requests = m_server.http().requests();
        // Walks from the newest request back, so that a route used several times answers with its
        // latest argument.
        for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
            if (it->target == route) {
                // Dropbox's content routes carry the file in the body and the JSON in a header;
                // its other routes carry the JSON as the body.
                const QByteArray text =
                    it->header("dropbox-api-arg").isEmpty() ? it->body : it->header("dropbox-api-arg");
                // With exceptions turned off, malformed text gives a discarded value instead of
                // throwing.
                return nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
            }
        }
        // A JSON null, which can still be indexed by name, so a request that was never sent shows
        // up as a failed comparison and not as a crash.
        return nullptr;
    }

    FakeDropboxServer m_server;
};

// After a sign-in the settings may hold the account's id but neither token.
TEST_F(DropboxDriverTest, browserSignInKeepsTheTokensInTheKeychainOnly) {
    auto cloud = makeCloud(SyncNames::Kind::dropbox, Cloud::NotAuthenticated);
    ASSERT_TRUE(signIn(*cloud));

    const QUrlQuery query(m_server.oauth().lastAuthorizationQuery());
    // Offline access is what makes Dropbox issue a refresh token beside the short-lived access
    // token.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("token_access_type")), QStringLiteral("offline"));
    // The challenge is the SHA-256 hash of a secret that the client shows only when it exchanges
    // the code.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
              QStringLiteral("account_info.read files.metadata.write files.metadata.read files.content.write "
                             "files.content.read"));
    EXPECT_EQ(m_owner.config().stringValueForKey(uidKey), FakeDropboxServer::accountId);
    const auto tokens = OAuthTokens::load(SyncNames::Dropbox::keychainService, FakeDropboxServer::accountId);
    ASSERT_TRUE(tokens);
    EXPECT_EQ(tokens->accessToken, m_server.oauth().accessToken());
    // Searches the stored settings as raw bytes, so that a token is found under whichever key it
    // might have been written.
    const QByteArray stored = storedSettingsText();
    EXPECT_FALSE(stored.contains(m_server.oauth().accessToken().toUtf8()));
    EXPECT_FALSE(stored.contains(m_server.oauth().refreshToken().toUtf8()));

    Error error;
    EXPECT_TRUE(onQueue([&] { return cloud->prepare(&error); })) << describe(error);
    EXPECT_EQ(cloud->userName(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(cloud->userEmail(), QStringLiteral("ada@example.org"));

    // A second database on the same account finds its client after a restart.
    TestCloudOwner other(QStringLiteral("Other"));
    // The id and the state are all the second database is given. Its new driver must find the
    // tokens in the keychain by that id, without another sign-in.
    other.config().setStringValue(FakeDropboxServer::accountId, uidKey);
    auto second = makeCloud(SyncNames::Kind::dropbox, Cloud::Authenticated, &other);
    EXPECT_TRUE(onQueue([&] { return second->prepare(&error); })) << describe(error);
}

TEST_F(DropboxDriverTest, aRedirectWithAnotherStateIsRefusedAndForeignAddressesIgnored) {
    // Has to be set before the sign-in starts, so that the fake's redirect comes back with a state
    // the driver did not send.
    m_server.oauth().m_forgedState = QStringLiteral("forged");
    auto cloud = makeCloud(SyncNames::Kind::dropbox, Cloud::NotAuthenticated);
    cloud->authenticateFromController(nullptr);
    // An address event that is no redirect of this sign-in changes nothing.
    cloud->handleOpenURL(QUrl(QStringLiteral("http://127.0.0.1:1/?code=x&state=y")));
    cloud->handleOpenURL(QUrl(QStringLiteral("kestrova://other")));
    ASSERT_TRUE(waitUntil([&] { return !cloud->isAuthenticating(); }));
    EXPECT_EQ(cloud->state(), Cloud::NotAuthenticated);
    // No code was exchanged, so the state was compared before the code was used.
    EXPECT_EQ(m_server.oauth().codeGrants(), 0);
    EXPECT_FALSE(m_owner.config().stringValueForKey(uidKey));
    Error error;
    // Goes to the driver itself, so the answer is not the account's own refusal for being signed
    // out.
    EXPECT_FALSE(onQueue([&] { return driver(*cloud).prepare(&error); }));
    EXPECT_EQ(error.description, SyncNames::notAuthorized);
}

TEST_F(DropboxDriverTest, uploadRevisionDownloadRoundTripWithServerSideRevisionCheck) {
    auto cloud = signedIn();
    // The whole sequence runs as one task, since each step builds on the revision of the one
    // before. onQueue hands a result to a promise, so the lambda has to return something; the 0
    // means nothing.
    onQueue([&] {
        Error error;
        EXPECT_FALSE(cloud->fileRevision(dropboxFileName, &error)); // no file, no error
        EXPECT_TRUE(error.isNull()) << describe(error);

        const auto revision = cloud->uploadFile(dropboxFileName, "first", std::nullopt, &error);
        // A fatal assertion cannot be used in a lambda that returns a value, so the failure is
        // recorded and the task left by hand before the missing revision is dereferenced.
        if (!revision) {
            ADD_FAILURE() << describe(error);
            return 0;
        }
        // An upload without a known revision is sent as "add", which does not replace an existing
        // file.
        EXPECT_EQ(lastArgument("/2/files/upload")["mode"][".tag"], "add");
        EXPECT_EQ(lastArgument("/2/files/upload")["mute"], true);
        EXPECT_EQ(cloud->fileRevision(dropboxFileName, &error), revision);
        EXPECT_EQ(cloud->downloadFile(dropboxFileName, &error), QByteArray("first"));

        // The file exists by now, so both a wrong revision and a missing one must be refused with
        // the same error.
        for (const std::optional<QString> &stale :
             {std::optional<QString>(QStringLiteral("0123")), std::optional<QString>()}) {
            // A separate error keeps the outer one null for the later checks.
            Error refused;
            EXPECT_FALSE(cloud->uploadFile(dropboxFileName, "lost", stale, &refused));
            EXPECT_TRUE(isSyncError(refused, SyncNames::ErrorCode::Transient));
            EXPECT_EQ(refused.description, SyncNames::revisionsDoNotMatch);
        }
        const auto second = cloud->uploadFile(dropboxFileName, "second", revision, &error);
        if (!second) {
            ADD_FAILURE() << describe(error);
            return 0;
        }
        EXPECT_NE(second, revision);
        const auto mode = lastArgument("/2/files/upload")["mode"];
        EXPECT_EQ(mode[".tag"], "update");
        // The known revision travels with the request, so the server itself compares it at the
        // moment of writing.
        EXPECT_EQ(mode["update"], revision->toStdString());
        EXPECT_TRUE(cloud->overwriteFile(dropboxFileName, "third", &error));
        EXPECT_EQ(lastArgument("/2/files/upload")["mode"][".tag"], "overwrite");

        EXPECT_TRUE(cloud->deleteFile(dropboxFileName, &error)) << describe(error);
        EXPECT_FALSE(cloud->fileRevision(dropboxFileName, &error));
        EXPECT_TRUE(error.isNull());
        // Downloading a missing file is an error, while asking for its revision is not. Dropbox
        // reports such route-specific failures with status 409.
        EXPECT_FALSE(cloud->downloadFile(dropboxFileName, &error));
        EXPECT_TRUE(isSyncError(error, SyncNames::ErrorCode::Transient));
        EXPECT_EQ(error.description, QStringLiteral("Error 409"));
        return 0;
    });
    EXPECT_TRUE(m_server.m_files.isEmpty());
}

// The revision is still right when the upload starts and goes stale on the way. A comparison made
// only on the client would miss this and overwrite the other device's content.
TEST_F(DropboxDriverTest, aWriteThatRacesAnotherDeviceIsRefusedByTheServer) {
    auto cloud = signedIn();
    m_server.putFile(dropboxFileName, "theirs");
    const QString seen = m_server.m_files[dropboxFileName].rev;
    m_server.m_intercept = [&](const FakeHttpServer::Request &request) -> std::optional<FakeHttpServer::Response> {
        if (request.target == "/2/files/upload")
            m_server.putFile(dropboxFileName, "another device"); // lands between our check and our write
        // Without an answer from here the fake handles the request as usual, now with the newer
        // file in place.
        return std::nullopt;
    };
    Error error;
    EXPECT_FALSE(onQueue([&] { return cloud->uploadFile(dropboxFileName, "ours", seen, &error); }));
    EXPECT_EQ(error.description, SyncNames::revisionsDoNotMatch);
    EXPECT_EQ(m_server.m_files[dropboxFileName].content, QByteArray("another device"));
}

TEST_F(DropboxDriverTest, listingKeepsEveryPageAndAnswersWhatItHadWhenAContinuationFails) {
    auto cloud = signedIn();
    // One entry a page turns four files into one first listing and three continuations.
    m_server.m_pageSize = 1;
    for (const char *name : {"A.db", "Kestrova.db", "notes.txt", "Zed.db"})
        m_server.putFile(QString::fromLatin1(name), "x");
    Error error;
    const QStringList all{QStringLiteral("A.db"), QStringLiteral("Kestrova.db"), QStringLiteral("Zed.db")};
    // Applies the program's own name check to the expected names, so the test does not fix which
    // of them are acceptable.
    const auto accepted = [](const QStringList &names) {
        QStringList kept;
        for (const QString &name : names)
            if (DatabaseUtils::validateDatabaseFileName(name))
                kept << name;
        return kept;
    };
    EXPECT_EQ(onQueue([&] { return driver(*cloud).listDatabases(&error); }), accepted(all)) << describe(error);

    int continuations = 0;
    m_server.m_intercept = [&](const FakeHttpServer::Request &request) -> std::optional<FakeHttpServer::Response> {
        // The counter moves only for continuation requests, because the route is compared first.
        // The first listing brings A.db and the first continuation Kestrova.db; the second fails,
        // so Zed.db is never reached.
        if (request.target == "/2/files/list_folder/continue" && ++continuations == 2)
            return FakeHttpServer::Response{500, {}, {}};
        return std::nullopt;
    };
    // Names and error come back together, so a caller has to look at the error to know that the
    // list is incomplete.
    const auto partial = onQueue([&] { return driver(*cloud).listDatabases(&error); });
    EXPECT_EQ(partial, accepted({QStringLiteral("A.db"), QStringLiteral("Kestrova.db")}));
    EXPECT_TRUE(isSyncError(error, SyncNames::ErrorCode::Transient));
    EXPECT_EQ(error.description, QStringLiteral("Error 500"));
}

TEST_F(DropboxDriverTest, anExpiredTokenIsRefreshedOnceAndTheCallSentAgain) {
    auto cloud = signedIn();
    m_server.putFile(dropboxFileName, "abc");
    // Only the server knows of the expiry: the driver still sends the old token and learns of it
    // from the refusal.
    m_server.oauth().expireAccessToken();
    Error error;
    EXPECT_EQ(onQueue([&] { return cloud->downloadFile(dropboxFileName, &error); }), QByteArray("abc"))
        << describe(error);
    EXPECT_EQ(m_server.oauth().refreshGrants(), 1);
    // The renewed token must reach the keychain too, or the next start would load the expired one.
    EXPECT_EQ(OAuthTokens::load(SyncNames::Dropbox::keychainService, FakeDropboxServer::accountId)->accessToken,
              m_server.oauth().accessToken());
}

TEST_F(DropboxDriverTest, aRefusalAfterTheRefreshResetsTheAccount) {
    auto cloud = signedIn();
    m_server.m_intercept = [](const FakeHttpServer::Request &request) -> std::optional<FakeHttpServer::Response> {
        // Refuses the API routes alone, so the token refresh still succeeds and the repeated call
        // is then refused as well.
        if (request.target.startsWith("/2/"))
            return FakeHttpServer::Response{
                401,
                {},
                R"({"error_summary":"invalid_access_token/","user_message":{"text":"Sign in again","locale":"en"}})"};
        return std::nullopt;
    };
    Error error;
    EXPECT_FALSE(onQueue([&] { return cloud->downloadFile(dropboxFileName, &error); }));
    EXPECT_TRUE(isSyncError(error, SyncNames::ErrorCode::Authentication)) << describe(error);
    // The text meant for the user is preferred to the technical summary in the same answer.
    EXPECT_EQ(error.description, QStringLiteral("Sign in again"));
    // One refresh and no more: a second refusal ends the attempt instead of starting another
    // round.
    EXPECT_EQ(m_server.oauth().refreshGrants(), 1);
    // Forgetting the id cuts the link to the stored tokens, so the prepare below finds no
    // authorisation.
    EXPECT_FALSE(m_owner.config().stringValueForKey(uidKey));
    EXPECT_EQ(cloud->state(), Cloud::AuthenticationError);
    EXPECT_FALSE(onQueue([&] { return driver(*cloud).prepare(&error); }));
    EXPECT_EQ(error.description, SyncNames::notAuthorized);
}

TEST_F(DropboxDriverTest, aRequestThatNeverAnswersFailsWithCodeOneAfterItsTimeOut) {
    auto cloud = signedIn();
    QueueDrain drain{*this};
    // With a manual clock the time-out passes when the test says so, without real waiting.
    Clock::setManual(1'700'000'000'000);
    m_server.m_intercept = [](const FakeHttpServer::Request &request) -> std::optional<FakeHttpServer::Response> {
        if (request.target == "/2/files/get_metadata")
            return silence();
        return std::nullopt;
    };
    Error error;
    // Started without waiting, because this thread has to move the clock while the task is blocked
    // on its answer.
    auto revision = startOnQueue([&] { return cloud->fileRevision(dropboxFileName, &error); });
    // The request must have reached the server before the clock moves; otherwise the advance could
    // pass before its time-out begins to count.
    ASSERT_TRUE(waitUntil([&] { return m_server.http().requests().last().target == "/2/files/get_metadata"; }));
    // One millisecond beyond the limit, so that the check does not depend on how the exact
    // boundary is treated.
    Clock::advance(cloud->driver()->requestTimeoutMs() + 1);
    ASSERT_TRUE(waitUntil([&] { return isReady(revision); }));
    EXPECT_FALSE(revision.get());
    EXPECT_TRUE(isSyncError(error, SyncNames::ErrorCode::Transient)) << describe(error);
    EXPECT_EQ(error.description, SyncNames::requestTimedOut);
}

} // namespace
