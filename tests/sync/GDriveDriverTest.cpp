/*
 * Drives the Google Drive driver against a fake server, from sign-in to file requests. For a
 * sign-in the fixture answers the location sheet, records the address meant for the browser, has
 * the fake approve it and follows the redirect to the local listener; the driver then trades the
 * code for tokens, which go into an in-memory keychain. File tests build on that sign-in and
 * compare the driver's answers with what the fake holds. The sheet and browser hooks are static,
 * so they are plugged before a cloud is made and replaced afterwards. The last tests check the
 * sheet model and the encodings without a server.
 */
#include "sync/GDriveDriver.h"
#include "CloudTestFixture.h"
#include "platform/KeychainStore.h"
#include "platform/MemoryKeychainStore.h"
#include "platform/UserDefaults.h"
#include "storage/DatabaseUtils.h"
#include "storage/StorageConstants.h"
#include "support/FakeGoogleDriveServer.h"
#include "sync/GDriveDriverSheetModel.h"
#include "sync/OAuthLoopbackClient.h"
#include "sync/OAuthTokens.h"
#include "sync/RestClient.h"
#include "sync/SyncError.h"

#include <QDesktopServices>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

namespace {

const QString dbName = QStringLiteral("Kestrova.db");
namespace Key = Storage::ConfigKey;
namespace Names = SyncNames::GDrive;

// The user in front of the sheet and the browser: picks the location, confirms the root folder in
// the warning, and approves the request at the fake's sign-in page.
class GDriveDriverTest : public CloudTest {
protected:
    // Replaces the driver's surroundings before any cloud exists. Registering GDriveDriver for the
    // gdrive kind is also what makes the cast in driverOf() hold.
    void SetUp() override {
        CloudTest::SetUp();
        KeychainStore::sharedSeam.plug(m_keychain);
        m_fake.installSettings();
        CloudDriverRegistry::plug(SyncNames::Kind::gdrive, CloudDriverRegistry::factoryOf<GDriveDriver>());
        // Records the address and reports success without opening anything. The tests then play
        // the browser themselves with followRedirect().
        OAuthLoopbackClient::browserOpenerSeam.plug([this](const QUrl &url) {
            m_opened.append(url);
            return true;
        });
        GDriveDriver::sheetPresenterSeam.plug([this](QObject *, GDriveDriverSheetModel *sheet) {
            // Read before any click, so it holds the preset and not the choice made below.
            m_presetSeen = sheet->location();
            if (!m_chosenLocation) {
                sheet->cancelButtonDidClick();
                return;
            }
            sheet->folderButtonDidClick(*m_chosenLocation);
            // Connected before Next is clicked, because the warning is emitted during that click
            // and a later connection would miss it. With the sheet as context, the connection ends
            // with the sheet.
            QObject::connect(sheet, &GDriveDriverSheetModel::warningRequested, sheet,
                             [sheet] { sheet->warningDidEnd(GDriveDriverSheetModel::RootFolderAnswer); });
            sheet->nextButtonDidClick();
        });
    }
    // The hooks capture this fixture, so they must be replaced before it is destroyed, or a later
    // sign-in would call into a dead object. The sheet hook is emptied, while the browser hook
    // gets an opener that uses the desktop's browser.
    void TearDown() override {
        GDriveDriver::sheetPresenterSeam.plug({});
        OAuthLoopbackClient::browserOpenerSeam.plug([](const QUrl &url) { return QDesktopServices::openUrl(url); });
        FakeGoogleDriveServer::removeSettings();
        CloudTest::TearDown();
    }

    // The browser follows a redirect to our listener, as a real one would.
    int followRedirect(const QUrl &url) {
        QNetworkAccessManager browser;
        QNetworkReply *reply = browser.get(QNetworkRequest(url));
        EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
        // Without an HTTP answer the attribute is missing and converts to 0, so 0 means that no
        // server replied, for example because nobody listens on the port.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        delete reply;
        return status;
    }

    // Starts a sign-in and waits for the browser to be sent to the authorisation page.
    std::shared_ptr<Cloud> startSignIn(const std::optional<QString> &location) {
        // Must be set before authentication starts, since the sheet hook reads it to decide what
        // to click.
        m_chosenLocation = location;
        auto cloud = CloudFactory::cloudForName(SyncNames::Kind::gdrive, &m_owner, false);
        cloud->authenticateFromController(nullptr);
        // The wait has two ways out: an address reaches the browser hook, or the sign-in ends
        // before that, as with a cancelled sheet. An address left from an earlier sign-in would
        // end the wait at once, so a test that signs in twice clears m_opened in between.
        EXPECT_TRUE(waitUntil([&] { return !m_opened.isEmpty() || !cloud->isAuthenticating(); }));
        return cloud;
    }

    // Finishes what startSignIn() began. The checks are EXPECT and not ASSERT, because a fatal
    // assertion cannot be used in a function that returns a value; the early return keeps last()
    // from being called on an empty list.
    std::shared_ptr<Cloud> signIn(const QString &location) {
        auto cloud = startSignIn(location);
        EXPECT_EQ(m_opened.size(), 1);
        if (m_opened.isEmpty())
            return cloud;
        const std::optional<QUrl> redirect = m_fake.approve(m_opened.last());
        EXPECT_TRUE(redirect);
        if (redirect) {
            EXPECT_EQ(followRedirect(*redirect), 200);
        }
        // An answered redirect does not by itself mean that the tokens have arrived, so the
        // cloud's own state is awaited.
        EXPECT_TRUE(waitUntil([&] { return !cloud->isAuthenticating(); }));
        EXPECT_EQ(cloud->state(), Cloud::Authenticated);
        return cloud;
    }

    // The cast result is dereferenced unchecked, so this is valid only for clouds of the gdrive
    // kind.
    static GDriveDriver &driverOf(Cloud &cloud) { return *dynamic_cast<GDriveDriver *>(cloud.driver()); }

    // Follows the two steps of storage: the config holds the name of the keychain item, and the
    // item holds the tokens. Without a name the keychain is not asked at all.
    std::optional<OAuthTokens> storedToken() {
        const std::optional<QString> item = m_owner.config().stringValueForKey(Key::gdriveKeychainItemName);
        if (!item)
            return std::nullopt;
        return OAuthTokens::load(*item, Names::keychainAccount);
    }

    std::shared_ptr<MemoryKeychainStore> m_keychain = std::make_shared<MemoryKeychainStore>();
    FakeGoogleDriveServer m_fake;
    // Addresses handed to the browser hook, oldest first. The list grows over all sign-ins of a
    // test until the test clears it.
    QList<QUrl> m_opened;
    // The sheet hook's script: a value is selected and confirmed, nullopt cancels the sheet.
    std::optional<QString> m_chosenLocation;
    // The location the sheet showed on opening, or nullopt if it had none or has not opened.
    std::optional<QString> m_presetSeen;
};

TEST_F(GDriveDriverTest, signInUsesALoopbackRedirectStateAndPkceAndKeepsTokensInTheKeychainOnly) {
    auto cloud = signIn(SyncNames::gdriveAppFolder);
    const QUrlQuery request = m_fake.lastAuthorization();
    EXPECT_EQ(request.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_EQ(request.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), Names::appDataScope);
    // The parameter is an address inside another address, so it is fully decoded before it is
    // parsed for its host.
    EXPECT_TRUE(QUrl(request.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)).host() ==
                QStringLiteral("127.0.0.1"));
    EXPECT_EQ(m_fake.codeExchanges(), 1);

    const std::optional<OAuthTokens> token = storedToken();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->refreshToken, QStringLiteral("refresh-1"));
    EXPECT_EQ(token->accessToken, m_fake.issuedAccessTokens().value(0));
    EXPECT_TRUE(m_owner.config().stringValueForKey(Key::gdriveKeychainItemName)->startsWith(Names::keychainItemPrefix));
    EXPECT_EQ(m_owner.config().stringValueForKey(Key::gdriveLocation), SyncNames::gdriveAppFolder);
    // Read from disk and not through the config object, because the rule concerns what gets
    // written: the keychain item's name belongs in the file, the tokens do not.
    QFile configFile(DatabaseUtils::pathForFileName(m_owner.config().fileName()));
    ASSERT_TRUE(configFile.open(QIODevice::ReadOnly));
    const QByteArray configText = configFile.readAll();
    EXPECT_FALSE(configText.contains("refresh-1"));
    EXPECT_FALSE(configText.contains(token->accessToken.toUtf8()));

    // The listener is gone once the redirect came in.
    EXPECT_TRUE(driverOf(*cloud).redirectUrl().isEmpty());
    EXPECT_EQ(onQueue([&] { return cloud->prepare(nullptr); }), true);
    EXPECT_EQ(cloud->userEmail(), QStringLiteral("test.user@example.com"));
}

TEST_F(GDriveDriverTest, aRedirectWithAnotherStateIsRefusedAndNothingIsStored) {
    auto cloud = startSignIn(SyncNames::gdriveAppFolder);
    ASSERT_EQ(m_opened.size(), 1);
    std::optional<QUrl> redirect = m_fake.approve(m_opened.last());
    ASSERT_TRUE(redirect);
    // Only the state is swapped. The approved code stays in place, so the refusal can be put down
    // to the state alone.
    QUrlQuery query(*redirect);
    query.removeAllQueryItems(QStringLiteral("state"));
    query.addQueryItem(QStringLiteral("state"), QStringLiteral("forged"));
    redirect->setQuery(query);

    EXPECT_EQ(followRedirect(*redirect), 400);
    ASSERT_TRUE(waitUntil([&] { return !cloud->isAuthenticating(); }));
    EXPECT_EQ(cloud->state(), Cloud::NotAuthenticated);
    // No exchange took place, so the state is checked before the code is spent.
    EXPECT_EQ(m_fake.codeExchanges(), 0);
    EXPECT_FALSE(storedToken());
}

TEST_F(GDriveDriverTest, cancellingTheBrowserSignInClosesTheListener) {
    auto cloud = startSignIn(SyncNames::gdriveRootFolder);
    ASSERT_EQ(m_opened.size(), 1);
    // Approved before the cancel, so that a redirect which would have been accepted is at hand to
    // try afterwards.
    const std::optional<QUrl> redirect = m_fake.approve(m_opened.last());
    ASSERT_TRUE(redirect);
    EXPECT_EQ(m_fake.lastAuthorization().queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), Names::fullScope);

    cloud->cancelAuthentication();
    EXPECT_FALSE(cloud->isAuthenticating());
    EXPECT_TRUE(driverOf(*cloud).redirectUrl().isEmpty());
    EXPECT_EQ(followRedirect(*redirect), 0) << "nobody listens any more";
    EXPECT_EQ(m_fake.codeExchanges(), 0);
    EXPECT_EQ(cloud->state(), Cloud::NotAuthenticated);
}

TEST_F(GDriveDriverTest, aCancelledSheetFailsTheSignIn) {
    auto cloud = startSignIn(std::nullopt);
    // startSignIn() returned because the sign-in had ended, not because a page was opened.
    EXPECT_FALSE(cloud->isAuthenticating());
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_EQ(m_presetSeen, std::nullopt);
    EXPECT_EQ(cloud->state(), Cloud::NotAuthenticated);
}

// Both locations: the file lives in the space the database chose and nowhere else.
class GDriveRoundTripTest : public GDriveDriverTest, public testing::WithParamInterface<QString> {};

TEST_P(GDriveRoundTripTest, uploadRevisionDownloadAndTheRevisionCheck) {
    const bool isAppData = GetParam() == SyncNames::gdriveAppFolder;
    auto cloud = signIn(GetParam());
    Error error;

    EXPECT_EQ(onQueue([&] { return cloud->fileRevision(dbName, &error); }), std::nullopt);
    EXPECT_TRUE(error.isNull());
    // The folder driver reports an error when a missing file is downloaded. This driver returns
    // nullopt and leaves the error null.
    EXPECT_EQ(onQueue([&] { return cloud->downloadFile(dbName, &error); }), std::nullopt);
    EXPECT_TRUE(error.isNull()) << "a missing file is no file, not a failure";

    const std::optional<QString> first =
        onQueue([&] { return cloud->uploadFile(dbName, QByteArray("first"), std::nullopt, &error); });
    ASSERT_TRUE(first) << error.toString().toStdString();
    ASSERT_TRUE(m_fake.file(dbName, isAppData));
    // The negated flag looks in the other space, where the file would turn up if the upload
    // ignored the chosen location.
    EXPECT_FALSE(m_fake.file(dbName, !isAppData));
    EXPECT_EQ(onQueue([&] { return cloud->fileRevision(dbName, &error); }), first);
    EXPECT_EQ(onQueue([&] { return cloud->downloadFile(dbName, &error); }), QByteArray("first"));

    const std::optional<QString> second =
        onQueue([&] { return cloud->uploadFile(dbName, QByteArray("second"), first, &error); });
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(m_fake.files().size(), 1) << "an update replaces the file's content in place";

    // The first revision is outdated and nullopt claims that there is no file; both must be
    // refused while the second revision stands. The empty optional is spelled out because all
    // items of the braced list need one type.
    for (const std::optional<QString> &stale : {first, std::optional<QString>()}) {
        EXPECT_EQ(onQueue([&] { return cloud->uploadFile(dbName, QByteArray("stale"), stale, &error); }), std::nullopt);
        EXPECT_TRUE(SyncError::isSyncError(error, SyncNames::ErrorCode::Transient));
        EXPECT_EQ(error.description, SyncNames::revisionsDoNotMatch);
    }
    EXPECT_EQ(m_fake.file(dbName, isAppData)->data, QByteArray("second"));
    EXPECT_EQ(cloud->state(), Cloud::Authenticated);

    // Goes through right after the two refusals, since overwriting takes no expected revision.
    EXPECT_TRUE(onQueue([&] { return cloud->overwriteFile(dbName, QByteArray("third"), &error); }));
    EXPECT_EQ(m_fake.file(dbName, isAppData)->data, QByteArray("third"));

    EXPECT_TRUE(onQueue([&] { return cloud->deleteFile(dbName, &error); }));
    EXPECT_FALSE(m_fake.file(dbName, isAppData));
    EXPECT_TRUE(onQueue([&] { return cloud->deleteFile(dbName, &error); })) << "deleting no file succeeds";
}

TEST_P(GDriveRoundTripTest, listingFollowsPagesAndKeepsOnlyDatabaseFiles) {
    const bool isAppData = GetParam() == SyncNames::gdriveAppFolder;
    auto cloud = signIn(GetParam());
    // Three databases cannot fit on a page of two, so a driver that stopped after the first page
    // would return a short list.
    m_fake.setPageSize(2);
    for (const QString &name : {QStringLiteral("Kestrova.db"), QStringLiteral("Kestrova Work.db"),
                                QStringLiteral("Kestrova notes.txt"), QStringLiteral("Kestrova Home.db")})
        m_fake.addFile({{}, name, isAppData, {}, "x", {}, false});
    // A database by its name, but in the other space, so it would show up if the listing ignored
    // the location.
    m_fake.addFile({{}, QStringLiteral("Kestrova Other.db"), !isAppData, {}, "x", {}, false});

    Error error;
    const std::optional<QStringList> names = onQueue([&] { return cloud->listDatabases(&error); });
    ASSERT_TRUE(names) << error.toString().toStdString();
    EXPECT_EQ(*names, QStringList({QStringLiteral("Kestrova.db"), QStringLiteral("Kestrova Work.db"),
                                   QStringLiteral("Kestrova Home.db")}));
}

// The location itself becomes the end of the test name. GoogleTest accepts only letters, digits
// and underscores there and needs each name to be unique, which a new location value must respect.
INSTANTIATE_TEST_SUITE_P(Locations, GDriveRoundTripTest,
                         testing::Values(SyncNames::gdriveAppFolder, SyncNames::gdriveRootFolder),
                         [](const auto &suite) { return suite.param.toStdString(); });

TEST_F(GDriveDriverTest, withoutAStoredLocationTheDriverUsesTheRootFolderAndTheFullScope) {
    auto cloud = CloudFactory::cloudForName(SyncNames::Kind::gdrive, &m_owner, false);
    EXPECT_TRUE(driverOf(*cloud).isRootFolder());
    EXPECT_EQ(driverOf(*cloud).scope(), Names::fullScope);
    EXPECT_TRUE(driverOf(*cloud).fileQuery(dbName).endsWith(QStringLiteral(" and 'root' in parents")));
    // The name stands between single quotes in the query, so quotes and backslashes in it are
    // escaped: a'b\c becomes a\'b\\c. The C++ literals double each backslash once more.
    EXPECT_EQ(driverOf(*cloud).fileQuery(QStringLiteral("a'b\\c")),
              QStringLiteral("name = 'a\\'b\\\\c' and trashed = false and 'root' in parents"));
}

TEST_F(GDriveDriverTest, migrationTakesTheOldLocationAndMovesTheLegacyAuthorization) {
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(Names::oldLocationKey, SyncNames::gdriveAppFolder);
    defaults.setObject(Names::legacyKeychainItemKey, QStringLiteral("legacy.item"));
    // As earlier versions wrote it.
    m_keychain->write(QStringLiteral("legacy.item"), Names::keychainAccount,
                      R"({"access_token":"","refresh_token":"old-refresh","scope":"","expires_at":0})");

    // Creating the cloud is the step that migrates; nothing else is called before the results are
    // checked. The other tests pass false as the last argument.
    auto cloud = CloudFactory::cloudForName(SyncNames::Kind::gdrive, &m_owner, true);
    // The standard defaults are shared, so the old location is removed before a later test can
    // pick it up.
    defaults.removeObject(Names::oldLocationKey);
    EXPECT_EQ(m_owner.config().stringValueForKey(Key::gdriveLocation), SyncNames::gdriveAppFolder);
    EXPECT_EQ(storedToken()->refreshToken, QStringLiteral("old-refresh"));
    EXPECT_FALSE(m_keychain->read(QStringLiteral("legacy.item"), Names::keychainAccount).isSuccess());
    // One item in total, with the legacy one unreadable, shows that the authorization was moved
    // and not copied.
    EXPECT_EQ(m_keychain->count(), 1);
}

TEST_F(GDriveDriverTest, aFileWithoutChecksumTakesItsModificationTimeAsRevision) {
    auto cloud = signIn(SyncNames::gdriveAppFolder);
    // The last field is true here and false in the listing test; it makes this the file without a
    // checksum. The revision then has to equal the modification time that the fake holds.
    m_fake.addFile({{}, dbName, true, {}, "x", {}, true});
    Error error;
    EXPECT_EQ(onQueue([&] { return cloud->fileRevision(dbName, &error); }), m_fake.file(dbName, true)->modifiedTime);
}

TEST_F(GDriveDriverTest, anExpiredAccessTokenIsRenewedAndTheRenewalKeptInTheKeychain) {
    auto cloud = signIn(SyncNames::gdriveAppFolder);
    Error error;

    // Lapsed by the clock: renewed before the request.
    Clock::setManual(QDateTime::currentMSecsSinceEpoch() + 2 * 3600 * 1000);
    EXPECT_TRUE(onQueue([&] { return cloud->uploadFile(dbName, QByteArray("a"), std::nullopt, &error); }))
        << error.toString().toStdString();
    EXPECT_EQ(m_fake.refreshes(), 1);
    // Index 0 is the token from the sign-in, so index 1 is the first renewal. A renewal replaces
    // the access token and keeps the refresh token.
    EXPECT_EQ(storedToken()->accessToken, m_fake.issuedAccessTokens().value(1));
    EXPECT_EQ(storedToken()->refreshToken, QStringLiteral("refresh-1"));

    // Revoked early by the server: the 401 leads to one renewal and the request is sent again.
    m_fake.expireAccessTokens();
    // The file was uploaded above, so a revision comes back only if the repeated request got
    // through with the new token.
    EXPECT_TRUE(onQueue([&] { return cloud->fileRevision(dbName, &error); }));
    EXPECT_TRUE(error.isNull()) << error.toString().toStdString();
    EXPECT_EQ(m_fake.refreshes(), 2);
    EXPECT_EQ(storedToken()->accessToken, m_fake.issuedAccessTokens().value(2));
    EXPECT_EQ(cloud->state(), Cloud::Authenticated);
}

TEST_F(GDriveDriverTest, theClientSecretGoesWithBothGrantsOnlyWhenOneIsSet) {
    // The clock stays manual for both passes. The first sign-in happens at the present and its
    // token lapses with the two-hour advance; the second sign-in starts from that later time and
    // lapses after another two hours.
    Clock::setManual(QDateTime::currentMSecsSinceEpoch());
    // An empty secret must leave the parameter out. The other one contains characters with a
    // meaning of their own in form data or addresses, so it has to be encoded to arrive whole.
    for (const QString &secret : {QString(), QStringLiteral("s3cret+/=")}) {
        SCOPED_TRACE(secret.toStdString());
        UserDefaults::standard().setObject(Names::clientSecretKey, secret);
        // signIn() waits for an address and expects exactly one, so the one from the previous pass
        // has to go.
        m_opened.clear();
        // The fake's request log keeps growing, so this mark limits the search below to the
        // current pass.
        const int before = m_fake.http().requests().size();
        auto cloud = signIn(SyncNames::gdriveAppFolder);
        Clock::advance(2 * 3600 * 1000);
        Error error;
        // No file was uploaded, so the answer itself does not matter. The request is there to
        // force a refresh after the token has lapsed.
        onQueue([&] { return cloud->fileRevision(dbName, &error); });
        EXPECT_TRUE(error.isNull()) << error.toString().toStdString();

        QList<QUrlQuery> grants;
        for (const FakeHttpServer::Request &request : m_fake.http().requests().mid(before)) {
            if (request.target == "/token")
                grants.append(QUrlQuery(QString::fromLatin1(request.body)));
        }
        ASSERT_EQ(grants.size(), 2) << "the code, then the refresh";
        for (const QUrlQuery &grant : grants) {
            // An absent parameter also reads as an empty string, which equals the empty secret in
            // the next check. Only this line tells absent from empty.
            EXPECT_EQ(grant.hasQueryItem(QStringLiteral("client_secret")), !secret.isEmpty());
            EXPECT_EQ(grant.queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded), secret);
        }
    }
}

TEST_F(GDriveDriverTest, aGoodAnswerSendsTheBrowserToTheSuccessPageWhenOneIsSet) {
    // The address has a query of its own, which must reach the browser unchanged.
    const QUrl successPage(QStringLiteral("https://example.org/signed-in?from=kestrova"));
    UserDefaults::standard().setObject(Names::successPageUrlKey, successPage.toString());
    auto cloud = startSignIn(SyncNames::gdriveAppFolder);
    ASSERT_EQ(m_opened.size(), 1);
    const std::optional<QUrl> redirect = m_fake.approve(m_opened.last());
    ASSERT_TRUE(redirect);

    QNetworkAccessManager browser;
    QNetworkRequest request(*redirect);
    // With the manual policy the reply stops at the 302, so its status and Location header can be
    // read. Following it would send the test out to the success page.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(browser.get(request));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
    EXPECT_EQ(QUrl::fromEncoded(reply->rawHeader("Location")), successPage);
    ASSERT_TRUE(waitUntil([&] { return !cloud->isAuthenticating(); }));
    EXPECT_EQ(cloud->state(), Cloud::Authenticated);
}

TEST_F(GDriveDriverTest, refusedCredentialsSignTheDatabaseOut) {
    // Each case spoils the credentials after a good sign-in. The underlying domain tells where the
    // refusal arose: in the file request itself or in the renewal of the token.
    struct Case {
        const char *name;
        std::function<void(FakeGoogleDriveServer &)> refuse;
        QString underlyingDomain;
    };
    const Case cases[] = {
        {"401 after renewal", [](FakeGoogleDriveServer &f) { f.setAlwaysUnauthorized(true); }, Names::httpErrorDomain},
        {"refresh token revoked",
         [](FakeGoogleDriveServer &f) {
             // Both steps are needed. With only the refresh token revoked, the access token would
             // still be accepted and no renewal would be tried.
             f.expireAccessTokens();
             f.revokeRefreshTokens();
         },
         SyncNames::OAuth::errorDomain},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run on the same fake, so the first one's refusal is switched off before the
        // second signs in.
        m_fake.setAlwaysUnauthorized(false);
        m_opened.clear();
        auto cloud = signIn(SyncNames::gdriveAppFolder);
        c.refuse(m_fake);

        Error error;
        EXPECT_FALSE(onQueue([&] { return cloud->listDatabases(&error); }));
        EXPECT_TRUE(SyncError::isSyncError(error, SyncNames::ErrorCode::Authentication));
        ASSERT_TRUE(error.underlying);
        EXPECT_EQ(error.underlying->domain, c.underlyingDomain);
        EXPECT_EQ(cloud->state(), Cloud::AuthenticationError);
        // Refusal clears both halves of the storage, the name in the config and the item in the
        // keychain, so a useless token is not picked up again.
        EXPECT_FALSE(m_owner.config().stringValueForKey(Key::gdriveKeychainItemName));
        EXPECT_EQ(m_keychain->count(), 0);

        Error prepareError;
        // Asks the driver directly and not through the cloud, which is already in its error state.
        EXPECT_FALSE(onQueue([&] { return driverOf(*cloud).prepare(&prepareError); }));
        EXPECT_EQ(prepareError.description, SyncNames::notAuthorized);
    }
}

TEST_F(GDriveDriverTest, aRequestThatNeverAnswersFailsTransientlyAfterItsTimeOut) {
    auto cloud = signIn(SyncNames::gdriveAppFolder);
    // Frozen only after the sign-in, so that from here on time passes only through the advance
    // below.
    Clock::setManual(QDateTime::currentMSecsSinceEpoch());
    const int before = m_fake.http().requests().size();
    // The last field of this response, true, keeps the server from answering the next request.
    m_fake.http().enqueue({200, {}, {}, 0, true});

    Error error;
    auto future = startOnQueue([&] { return cloud->fileRevision(dbName, &error); });
    // The request must have reached the server before time moves. Otherwise its limit might be
    // counted from the advanced time and never lapse.
    ASSERT_TRUE(waitUntil([&] { return m_fake.http().requests().size() > before; }));
    EXPECT_FALSE(isReady(future));
    Clock::advance(driverOf(*cloud).requestTimeoutMs() + 1);
    ASSERT_TRUE(waitUntil([&] { return isReady(future); }));
    EXPECT_EQ(future.get(), std::nullopt);
    EXPECT_TRUE(SyncError::isSyncError(error, SyncNames::ErrorCode::Transient));
    EXPECT_EQ(error.description, SyncNames::requestTimedOut);
    // A time-out says nothing about the credentials, so the database stays signed in, unlike after
    // a refusal.
    EXPECT_EQ(cloud->state(), Cloud::Authenticated);
}

TEST(GDriveDriverSheetModelTest, presetsTheStoredLocationAndWarnsBeforeTheRootFolder) {
    GDriveDriverSheetModel fresh(std::nullopt);
    EXPECT_FALSE(fresh.isOkEnabled());
    EXPECT_FALSE(fresh.selectedLocation());
    // With nothing selected, Next has no effect and the sheet stays open.
    fresh.nextButtonDidClick();
    EXPECT_FALSE(fresh.isEnded());

    GDriveDriverSheetModel stored(SyncNames::gdriveAppFolder);
    EXPECT_TRUE(stored.isOkEnabled());
    EXPECT_EQ(stored.selectedLocation(), SyncNames::gdriveAppFolder);

    struct Case {
        int answer;
        bool ends;
        std::optional<QString> location;
    };
    // All three start from a preset root folder, so Next raises the warning and leaves the sheet
    // open until it is answered. The application folder answer changes the choice and ends the
    // sheet, the root folder answer confirms it, and Cancel returns to the open sheet with the
    // root folder still selected.
    for (const Case &c : {Case{GDriveDriverSheetModel::AppFolderAnswer, true, SyncNames::gdriveAppFolder},
                          Case{GDriveDriverSheetModel::RootFolderAnswer, true, SyncNames::gdriveRootFolder},
                          Case{GDriveDriverSheetModel::CancelAnswer, false, SyncNames::gdriveRootFolder}}) {
        GDriveDriverSheetModel sheet(SyncNames::gdriveRootFolder);
        int warnings = 0;
        QObject::connect(&sheet, &GDriveDriverSheetModel::warningRequested, [&] { ++warnings; });
        sheet.nextButtonDidClick();
        EXPECT_EQ(warnings, 1);
        EXPECT_FALSE(sheet.isEnded());
        sheet.warningDidEnd(c.answer);
        EXPECT_EQ(sheet.isEnded(), c.ends);
        EXPECT_EQ(sheet.success(), c.ends);
        EXPECT_EQ(sheet.location(), c.location);
    }
    EXPECT_EQ(GDriveDriverSheetModel::appFolderButtonTitle(), QStringLiteral("application folder (recommended)"));
    EXPECT_EQ(GDriveDriverSheetModel::warningButtons().size(), 3);
}

// A SHA-256 digest has 32 bytes, which makes 43 Base64 characters once the trailing = is dropped.
TEST(OAuthLoopbackClientTest, theChallengeIsTheUnpaddedBase64UrlSha256OfTheVerifier) {
    // RFC 7636, appendix B.
    EXPECT_EQ(OAuthLoopbackClient::codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    // A space becomes %20 and not +, and the + and & inside the value are escaped, so the one bare
    // = is left to separate key and value.
    EXPECT_EQ(RestClient::formEncoded({{QStringLiteral("a b"), QStringLiteral("c+d&e")}}),
              QByteArray("a%20b=c%2Bd%26e"));
}

} // namespace
