// The OneDrive driver against a local fake of the identity platform and Microsoft Graph.
#include "sync/MsGraphDriver.h"
#include "ProviderDriverFixture.h"
#include "support/FakeOneDriveServer.h"

#include <QUrlQuery>

namespace {

const QString fileName = QStringLiteral("Kestrova.db");
// Expected both as the stored account setting and as the account name of the keychain entry.
const QString accountId = QStringLiteral("user-oid.tenant-id");

class MsGraphDriverTest : public ProviderDriverTest {
protected:
    void SetUp() override {
        ProviderDriverTest::SetUp();
        CloudDriverRegistry::plug(SyncNames::Kind::msgraph, CloudDriverRegistry::factoryOf<MsGraphDriver>());
        // Applied before a test makes its account, so that the sign-in already finds the addresses
        // of the local fake.
        m_server.applySettings();
    }

    // A signed-in account with its driver prepared.
    std::shared_ptr<Cloud> signedIn() {
        auto cloud = makeCloud(SyncNames::Kind::msgraph, Cloud::NotAuthenticated);
        EXPECT_TRUE(signIn(*cloud));
        Error error;
        // Preparing here gets the first requests, such as the one for the user information, out of
        // the way before a test counts refreshes or intercepts calls.
        EXPECT_TRUE(onQueue([&] { return cloud->prepare(&error); })) << describe(error);
        return cloud;
    }
    // Gives the driver behind the account, for calls that must not pass through Cloud. The cast
    // result is dereferenced unchecked, so the account must be of the msgraph kind and have its
    // driver.
    static MsGraphDriver &driver(Cloud &cloud) { return *dynamic_cast<MsGraphDriver *>(cloud.driver()); }

    FakeOneDriveServer m_server;
};

TEST_F(MsGraphDriverTest, signInKeepsTheTokensInTheKeychainOnly) {
    auto cloud = makeCloud(SyncNames::Kind::msgraph, Cloud::NotAuthenticated);
    ASSERT_TRUE(signIn(*cloud));

    const QUrlQuery query(m_server.oauth().lastAuthorizationQuery());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    // Only the start is compared, because the port of the loopback address follows it and is not
    // fixed.
    EXPECT_TRUE(query.queryItemValue(QStringLiteral("redirect_uri")).startsWith(QStringLiteral("http://127.0.0.1:")));
    // Decoded fully, since the spaces between the scopes are percent-encoded in the query. Further
    // scopes may follow these three.
    EXPECT_TRUE(query.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded)
                    .startsWith(QStringLiteral("User.Read Files.ReadWrite.AppFolder Files.ReadWrite")));
    EXPECT_EQ(m_browser.lastStatus(), 200);

    EXPECT_EQ(m_owner.config().stringValueForKey(QStringLiteral("msgraph_account_id")), accountId);
    EXPECT_TRUE(m_owner.config().boolValueForKey(QStringLiteral("msgraph_full_scopes")));
    const auto tokens = OAuthTokens::load(SyncNames::MsGraph::keychainService, accountId);
    ASSERT_TRUE(tokens);
    EXPECT_EQ(tokens->refreshToken, m_server.oauth().refreshToken());
    const QByteArray stored = storedSettingsText();
    EXPECT_FALSE(stored.contains(m_server.oauth().refreshToken().toUtf8()));
    EXPECT_FALSE(stored.contains(m_server.oauth().accessToken().toUtf8()));
    // Wider than the check before it: it also finds an access token other than the current one, if
    // it starts this way.
    EXPECT_FALSE(stored.contains("access-"));

    // The user information comes from "/me" on the first preparation.
    Error error;
    EXPECT_TRUE(onQueue([&] { return cloud->prepare(&error); })) << describe(error);
    EXPECT_EQ(cloud->userName(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(cloud->userEmail(), QStringLiteral("ada@example.org"));
}

TEST_F(MsGraphDriverTest, aRedirectWithAnotherStateIsRefused) {
    m_server.oauth().m_forgedState = QStringLiteral("forged");
    auto cloud = makeCloud(SyncNames::Kind::msgraph, Cloud::NotAuthenticated);
    EXPECT_FALSE(signIn(*cloud));
    EXPECT_EQ(cloud->state(), Cloud::NotAuthenticated);
    // No code was exchanged, so the state was compared before the code could go to the token
    // service.
    EXPECT_EQ(m_server.oauth().codeGrants(), 0);
    EXPECT_FALSE(m_owner.config().stringValueForKey(QStringLiteral("msgraph_account_id")));
}

TEST_F(MsGraphDriverTest, uploadRevisionDownloadRoundTripWithTheRevisionCheck) {
    auto cloud = signedIn();
    const QByteArray first = "first copy";
    const QByteArray second = "second copy";
    // The whole sequence is one task on the queue. The lambda returns a value, so the ASSERT
    // macros, which return nothing, cannot be used inside it.
    onQueue([&] {
        Error error;
        EXPECT_FALSE(cloud->fileRevision(fileName, &error)); // no file, no error
        EXPECT_TRUE(error.isNull()) << describe(error);

        const auto revision = cloud->uploadFile(fileName, first, std::nullopt, &error);
        // The revision is the SHA-1 of the content, so it can be computed here without asking the
        // server.
        EXPECT_EQ(revision, FakeOneDriveServer::sha1Of(first)) << describe(error);
        EXPECT_EQ(cloud->fileRevision(fileName, &error), revision);
        EXPECT_EQ(cloud->downloadFile(fileName, &error), first);

        // A revision the caller never saw (or none, over a stored file) is refused without a write.
        for (const std::optional<QString> &stale :
             {std::optional<QString>(QStringLiteral("stale")), std::optional<QString>()}) {
            // A separate error, so that the refusals leave nothing behind in the one checked
            // later.
            Error refused;
            EXPECT_FALSE(cloud->uploadFile(fileName, second, stale, &refused));
            EXPECT_TRUE(isSyncError(refused, SyncNames::ErrorCode::Transient));
            EXPECT_EQ(refused.description, SyncNames::revisionsDoNotMatch);
        }
        // That the first revision is still accepted shows that neither refused upload changed the
        // file.
        EXPECT_EQ(cloud->uploadFile(fileName, second, revision, &error), FakeOneDriveServer::sha1Of(second));
        // Writing the first bytes again brings back the first revision, as it follows the content
        // and not the number of saves.
        EXPECT_EQ(cloud->overwriteFile(fileName, first, &error), FakeOneDriveServer::sha1Of(first));
        EXPECT_EQ(cloud->listDatabases(&error), QStringList{fileName}); // folders are left out

        EXPECT_TRUE(cloud->deleteFile(fileName, &error)) << describe(error);
        EXPECT_FALSE(cloud->fileRevision(fileName, &error));
        EXPECT_TRUE(error.isNull());
        // The file is already gone. Called directly, the driver reports the 404 as an error and
        // does not treat the missing file as deleted.
        EXPECT_FALSE(driver(*cloud).deleteFile(fileName, &error));
        EXPECT_EQ(error.domain, QStringLiteral("http_error"));
        EXPECT_EQ(error.code, 404);
        return 0;
    });
    EXPECT_TRUE(m_server.m_files.isEmpty());
    EXPECT_EQ(cloud->state(), Cloud::Authenticated);
}

TEST_F(MsGraphDriverTest, withoutSha1TheModificationTimeIsTheRevision) {
    auto cloud = signedIn();
    m_server.m_omitHashes = true;
    // Put straight into the fake's files, so no upload has given the driver a revision it could
    // remember.
    m_server.m_files.insert(fileName, "abc");
    Error error;
    const auto revision = onQueue([&] { return cloud->fileRevision(fileName, &error); });
    EXPECT_EQ(revision, QStringLiteral("2024-01-04T10:00:00Z")) << describe(error);
}

TEST_F(MsGraphDriverTest, largeFilesGoInSegmentsOfFiveMebibytes) {
    auto cloud = signedIn();
    // 5242880 bytes are exactly one segment, so no empty second one may follow. 12582912 bytes are
    // two full segments and a rest: the last range, 10485760 to 12582911, includes both ends and
    // so holds 2097152 bytes.
    const struct {
        qsizetype size;
        QList<QByteArray> ranges;
        QByteArray lastLength;
    } cases[] = {
        {5242880, {"bytes 0-5242879/5242880"}, "5242880"},
        {12582912,
         {"bytes 0-5242879/12582912", "bytes 5242880-10485759/12582912", "bytes 10485760-12582911/12582912"},
         "2097152"},
    };
    qsizetype seen = 0;
    for (const auto &c : cases) {
        QByteArray data(c.size, Qt::Uninitialized);
        // The array starts uninitialised, so every byte has to be set. The values run 0, 7, 14 and
        // so on, cut to one byte.
        for (qsizetype i = 0; i < data.size(); ++i)
            data[i] = char(i * 7 + c.size);
        Error error;
        const auto revision = onQueue([&] { return cloud->overwriteFile(fileName, data, &error); });
        EXPECT_EQ(revision, FakeOneDriveServer::sha1Of(data)) << describe(error);
        EXPECT_EQ(m_server.m_files.value(fileName), data);

        // The server keeps the segments of all cases in one list. The first case adds one, so the
        // second starts reading at index 1 and finds its own three.
        const auto segments = m_server.segments().mid(seen);
        seen += segments.size();
        QList<QByteArray> ranges;
        for (const auto &segment : segments) {
            ranges << segment.header("content-range");
            EXPECT_TRUE(segment.header("authorization").isEmpty()); // the token stays with the service
        }
        EXPECT_EQ(ranges, c.ranges);
        // Guards the call of last() below, which needs a list that is not empty.
        ASSERT_FALSE(segments.isEmpty());
        EXPECT_EQ(segments.last().header("content-length"), c.lastLength);
    }
}

TEST_F(MsGraphDriverTest, aSessionAnswerWithoutUploadAddressFailsTheUpload) {
    auto cloud = signedIn();
    // An intercept that returns a response replaces the fake's answer; with no value the request
    // is handled as usual. Here only the opening of the upload session is changed.
    m_server.m_intercept = [](const FakeHttpServer::Request &request) -> std::optional<FakeHttpServer::Response> {
        if (request.target.endsWith(":/createUploadSession"))
            return FakeHttpServer::Response{200, {{"Content-Type", "application/json"}}, "{}"};
        return std::nullopt;
    };
    Error error;
    EXPECT_FALSE(onQueue([&] { return cloud->overwriteFile(fileName, "x", &error); }));
    EXPECT_EQ(error.domain, QStringLiteral("http_error"));
    // The code is the HTTP status as received: an answer can be a success by status and still fail
    // the upload when the address is missing from it.
    EXPECT_EQ(error.code, 200);
}

TEST_F(MsGraphDriverTest, anExpiredTokenIsRefreshedOnceAndTheCallSentAgain) {
    auto cloud = signedIn();
    m_server.m_files.insert(fileName, "abc");
    // Compared as a difference, so the test does not depend on how many refreshes the sign-in and
    // preparation made.
    const int refreshes = m_server.oauth().refreshGrants();
    m_server.oauth().expireAccessToken();
    Error error;
    EXPECT_EQ(onQueue([&] { return cloud->downloadFile(fileName, &error); }), QByteArray("abc")) << describe(error);
    EXPECT_EQ(m_server.oauth().refreshGrants(), refreshes + 1);
    EXPECT_EQ(cloud->state(), Cloud::Authenticated);
}

TEST_F(MsGraphDriverTest, aRefusalAfterTheRefreshNeedsANewSignIn) {
    auto cloud = signedIn();
    const int refreshes = m_server.oauth().refreshGrants();
    // Refuses every Graph call but leaves the token address alone, so the refresh itself succeeds
    // and the new token is refused as well.
    m_server.m_intercept = [](const FakeHttpServer::Request &request) -> std::optional<FakeHttpServer::Response> {
        if (request.target.startsWith("/v1.0/"))
            return FakeHttpServer::Response{401, {}, "{}"};
        return std::nullopt;
    };
    Error error;
    EXPECT_FALSE(onQueue([&] { return cloud->fileRevision(fileName, &error); }));
    EXPECT_TRUE(isSyncError(error, SyncNames::ErrorCode::Authentication)) << describe(error);
    // Exactly one more: a second refusal must end the call and not start another refresh.
    EXPECT_EQ(m_server.oauth().refreshGrants(), refreshes + 1);
    EXPECT_EQ(cloud->state(), Cloud::AuthenticationError);
}

TEST_F(MsGraphDriverTest, preparationFailuresKeepOrDropTheSignInByCause) {
    auto cloud = signedIn();
    auto &graph = driver(*cloud);

    // The token service does not answer: transient, the account stays signed in.
    m_server.m_intercept = [](const FakeHttpServer::Request &request) -> std::optional<FakeHttpServer::Response> {
        if (request.target == "/token")
            return FakeHttpServer::Response{503, {}, {}};
        return std::nullopt;
    };
    Error error;
    EXPECT_FALSE(onQueue([&] { return graph.prepare(&error); }));
    EXPECT_EQ(error.domain, QStringLiteral("http_error"));
    m_server.m_intercept = nullptr;
    // Kept so that the fake's address can be put back; the later steps need its token service
    // again.
    const QUrl tokenUrl = QUrl(UserDefaults::standard().stringForKey(SyncNames::MsGraph::tokenUrlSetting));
    // Nothing is expected to listen on port 1, so the connection fails without any HTTP status.
    // That gives a transient sync error, while the 503 above came back as an http_error.
    UserDefaults::standard().setObject(SyncNames::MsGraph::tokenUrlSetting, QStringLiteral("http://127.0.0.1:1/token"));
    EXPECT_FALSE(onQueue([&] { return graph.prepare(&error); }));
    EXPECT_TRUE(isSyncError(error, SyncNames::ErrorCode::Transient)) << describe(error);
    EXPECT_EQ(error.description, SyncNames::failedToRefreshToken);
    UserDefaults::standard().setObject(SyncNames::MsGraph::tokenUrlSetting, tokenUrl.toString());

    // A revoked refresh token, or no account at all, needs a new sign-in.
    m_server.oauth().m_isRefreshRevoked = true;
    EXPECT_FALSE(onQueue([&] { return graph.prepare(&error); }));
    EXPECT_TRUE(isSyncError(error, SyncNames::ErrorCode::Authentication)) << describe(error);
    m_server.oauth().m_isRefreshRevoked = false;
    // Succeeds without a new sign-in, so the failures before it have not removed the stored
    // refresh token.
    EXPECT_TRUE(onQueue([&] { return graph.prepare(&error); }));
    // Drops the account but must leave the driver in place, as the reference taken at the start is
    // used once more.
    cloud->reset();
    EXPECT_FALSE(onQueue([&] { return graph.prepare(&error); }));
    EXPECT_TRUE(isSyncError(error, SyncNames::ErrorCode::Authentication));
    // The description is the same as for the unreachable token service. Only the code tells a
    // passing failure from one that needs a new sign-in.
    EXPECT_EQ(error.description, SyncNames::failedToRefreshToken);
}

TEST_F(MsGraphDriverTest, aRequestThatNeverAnswersFailsWithCodeOneAfterItsTimeOut) {
    auto cloud = signedIn();
    QueueDrain drain{*this};
    // Set after the sign-in, which runs on the ordinary clock. From here time moves only when the
    // test advances it, so the time-out needs no real waiting.
    Clock::setManual(1'700'000'000'000);
    m_server.m_intercept = [](const FakeHttpServer::Request &request) -> std::optional<FakeHttpServer::Response> {
        if (request.target.startsWith("/v1.0/me/drive"))
            return silence();
        return std::nullopt;
    };
    Error error;
    // Started without waiting for the result, because this thread still has to move the clock
    // while the request hangs.
    auto revision = startOnQueue([&] { return cloud->fileRevision(fileName, &error); });
    // The clock may move only once the request has reached the server; advanced earlier, the time
    // would pass before the request's own limit began to run.
    ASSERT_TRUE(waitUntil([&] { return m_server.http().requests().last().target.startsWith("/v1.0/me/drive"); }));
    Clock::advance(cloud->driver()->requestTimeoutMs() + 1);
    // Waits while the event loop turns. Calling get() at once would block this thread, and the
    // time-out might never be handled.
    ASSERT_TRUE(waitUntil([&] { return isReady(revision); }));
    EXPECT_FALSE(revision.get());
    EXPECT_TRUE(isSyncError(error, SyncNames::ErrorCode::Transient)) << describe(error);
    EXPECT_EQ(error.description, SyncNames::requestTimedOut);
}

} // namespace

TEST_F(MsGraphDriverTest, anEndedUploadReleasesItsBuffer) {
    auto cloud = signedIn();
    // Two segments, and a session the service refuses: both paths end with the buffer released.
    for (bool refuseSession : {false, true}) {
        // The intercept is not removed again, so the pass with the refused session has to be the
        // last.
        if (refuseSession)
            m_server.m_intercept =
                [](const FakeHttpServer::Request &request) -> std::optional<FakeHttpServer::Response> {
                if (request.target.endsWith(":/createUploadSession"))
                    return FakeHttpServer::Response{507, {}, {}};
                return std::nullopt;
            };
        // Six mebibytes make one full segment of five and a rest of one. The buffer is new in each
        // pass, so a copy held from the pass before cannot affect the check.
        QByteArray data(6 * 1024 * 1024, 'k');
        Error error;
        const auto revision = onQueue([&] { return cloud->overwriteFile(fileName, data, &error); });
        EXPECT_EQ(revision.has_value(), !refuseSession) << describe(error);
        // QByteArray shares its data between copies, and isDetached is true only when no other
        // copy is left. The check waits because the upload may let go of its copy shortly after
        // the call has returned.
        EXPECT_TRUE(waitUntil([&] { return data.isDetached(); }, 2000)) << "the upload still holds the file";
    }
}
