/*
 * Runs the WebDAV driver end to end against every kind of server that WebDavServer lists, mostly
 * through a Cloud account and directly where the driver's own errors matter. Requests go from the
 * account through the driver to a server storing files on disk, where the tests can look at them
 * past the driver. Blocking operations run on a task queue while the main thread turns its loop.
 * The keychain, driver registry and sheet presenter are process-wide, so they are plugged before
 * an account is made, and presenters and factories are unplugged afterwards.
 */
#include "sync/WebDavDriver.h"
#include "CloudTestFixture.h"
#include "foundation/LogModel.h"
#include "platform/KeychainStore.h"
#include "platform/MemoryKeychainStore.h"
#include "platform/Strings.h"
#include "storage/DatabaseUtils.h"
#include "storage/StorageConstants.h"
#include "support/CuttingProxy.h"
#include "support/WebDavServer.h"
#include "sync/SyncError.h"
#include "sync/WebDavSettingsModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString webDavDbName = QStringLiteral("Kestrova.db");
// Two levels and a space, so the sign-in has to create nested folders and encode their path.
const QString folder = QStringLiteral("Sync Folder/Kestrova");

// Runs the work on a task queue while the main loop turns, as the synchronisation tasks do.
class TaskQueue {
public:
    // Returns the work's result to the main thread. The work must return a value, as set_value is
    // given its result; work with nothing to say returns 0.
    template <class F> auto run(F work) -> decltype(work()) {
        // A promise cannot be copied, but a shared pointer to one can, so the queued closure stays
        // copyable if the work is.
        auto promise = std::make_shared<std::promise<decltype(work())>>();
        auto future = promise->get_future();
        m_queue.async([promise, work = std::move(work)]() mutable { promise->set_value(work()); });
        // Half a minute leaves room for real servers. If it runs out the test is marked as failed,
        // and get() below still waits for the work to end.
        EXPECT_TRUE(
            waitUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
        return future.get();
    }

private:
    DispatchQueue m_queue{QStringLiteral("DatabaseServiceWebDavTest")};
};

// Uses the server's own credentials. Tests that need no folder pass an empty path and work in the
// server's root.
WebDavSettings settingsFor(const WebDavServer &server, const QString &localPath = folder) {
    WebDavSettings settings;
    settings.protocol = server.baseUrl().scheme();
    settings.host = server.baseUrl().host();
    settings.port = QString::number(server.baseUrl().port());
    settings.localPath = localPath;
    settings.userName = server.user();
    settings.password = server.password();
    return settings;
}

// Signs in through the sheet model as a user would: fills the fields, presses OK and, once the
// connection test has passed, closes the sheet.
class ScriptedSheet {
public:
    explicit ScriptedSheet(WebDavSettings typed) : m_typed(std::move(typed)) {}

    void present(QObject *, WebDavSettingsModel *sheet) {
        // Set to plain HTTP whatever the typed settings say.
        sheet->setProtocol(WebDavSettingsModel::ProtocolHttp);
        sheet->setHost(m_typed.host);
        sheet->setPort(m_typed.port);
        sheet->setLocalPath(m_typed.localPath);
        sheet->setUserName(m_typed.userName);
        sheet->setPassword(m_typed.password);
        // Both signals are connected before OK is pressed, so an outcome reported at once is not
        // missed.
        QObject::connect(sheet, &WebDavSettingsModel::testDidSucceed, sheet, [sheet] { sheet->endSheet(); });
        // Cancelling ends the sign-in, so a failed connection test shows its message at once and
        // the waiting test does not run into its time limit. The closure uses this object, which
        // must therefore outlive the sheet.
        QObject::connect(sheet, &WebDavSettingsModel::testDidFail, sheet, [this, sheet](const QString &message) {
            m_failure = message;
            sheet->cancelButtonDidClick();
        });
        sheet->okButtonDidClick();
    }

    // Has no value as long as no failure was reported, so a test can assert on it and print it.
    std::optional<QString> m_failure;

private:
    WebDavSettings m_typed;
};

class WebDavDriverTest : public testing::TestWithParam<WebDavServer::Kind> {
protected:
    // The keychain and the factory must be in place before any account is created. The memory
    // keychain keeps test passwords out of the system's own. A server that does not start is a
    // fatal failure here, which skips the test's body.
    void SetUp() override {
        KeychainStore::sharedSeam.plug(m_keychain);
        CloudDriverRegistry::plug(SyncNames::Kind::webdav, CloudDriverRegistry::factoryOf<WebDavDriver>());
        QString failure;
        ASSERT_TRUE(m_server.start(&failure)) << failure.toStdString();
    }
    void TearDown() override {
        // A presenter plugged by a test may hold references to that test's locals, so it must not
        // outlive the test.
        WebDavDriver::sheetPresenterSeam.plug({});
        CloudDriverRegistry::plug(SyncNames::Kind::webdav, {});
    }

    // A signed-in WebDAV account of the test database with these settings.
    std::shared_ptr<Cloud> makeAccount(const WebDavSettings &settings) {
        // The state is stored before the account is created, because the account takes it from
        // there. This gives a signed-in account without going through the sheet.
        m_owner.config().setIntValue(Cloud::Authenticated, Storage::ConfigKey::cloudState);
        auto cloud = CloudFactory::cloudForName(SyncNames::Kind::webdav, &m_owner, false);
        driverOf(*cloud).setSettings(settings);
        return cloud;
    }
    // Holds only for accounts of the WebDAV kind; for another driver the cast would give null.
    static WebDavDriver &driverOf(Cloud &cloud) { return *dynamic_cast<WebDavDriver *>(cloud.driver()); }

    // A path on the server's disk, for checking what was really stored without asking the driver.
    QString serverFile(const QString &relative) const { return m_server.rootPath() + QLatin1Char('/') + relative; }

    std::shared_ptr<MemoryKeychainStore> m_keychain = std::make_shared<MemoryKeychainStore>();
    WebDavServer m_server{GetParam()};
    TestCloudOwner m_owner{QStringLiteral("WebDavTest")};
    // Declared last and so destroyed first, before the owner and the server that its work uses.
    TaskQueue m_tasks;
};

} // namespace

// Follows a whole sign-in: sheet, connection test, stored settings, and then a second account that
// has only the configuration and the keychain to start from.
TEST_P(WebDavDriverTest, signInTestsTheServerCreatesTheFoldersAndKeepsThePasswordOutOfTheConfiguration) {
    ScriptedSheet sheet(settingsFor(m_server));
    WebDavDriver::sheetPresenterSeam.plug(
        [&](QObject *controller, WebDavSettingsModel *model) { sheet.present(controller, model); });
    auto cloud = CloudFactory::cloudForName(SyncNames::Kind::webdav, &m_owner, false);
    ASSERT_EQ(cloud->state(), Cloud::NotAuthenticated);

    cloud->authenticateFromController(nullptr);
    // The sign-in carries on after the call returns, so the loop has to turn until the account
    // says it is done.
    ASSERT_TRUE(waitUntil([&] { return !cloud->isAuthenticating(); }, 30000));
    // Checked before the state, so a failure is reported with the sheet's own message.
    ASSERT_FALSE(sheet.m_failure) << sheet.m_failure->toStdString();
    EXPECT_EQ(cloud->state(), Cloud::Authenticated);

    // The test created the folder path and removed its file again.
    EXPECT_TRUE(QDir(serverFile(folder)).exists());
    EXPECT_FALSE(QFile::exists(serverFile(folder + QStringLiteral("/Kestrova.tmp"))));
    EXPECT_TRUE(LogModel::instance().text().contains(QStringLiteral("Test succeeded")));

    // The raw file is read, not the configuration's interface, so a password stored under any key
    // would be found. The two positive checks prove that the settings were written at all.
    QFile config(DatabaseUtils::pathForFileName(m_owner.config().fileName()));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray text = config.readAll();
    EXPECT_TRUE(text.contains("webdav_settings"));
    EXPECT_TRUE(text.contains("Sync Folder"));
    EXPECT_FALSE(text.contains(m_server.password().toUtf8()));
    EXPECT_FALSE(text.contains("password"));

    // A driver made afresh finds the password in the keychain and works.
    auto again = CloudFactory::cloudForName(SyncNames::Kind::webdav, &m_owner, false);
    EXPECT_EQ(driverOf(*again).settings().password, m_server.password());
    const auto listed = m_tasks.run([&] {
        Error error;
        return std::make_pair(again->listDatabases(&error), error);
    });
    EXPECT_TRUE(listed.second.isNull()) << listed.second.toString().toStdString();
    // An empty list and no value are different results: the folder was read and holds no database.
    EXPECT_EQ(listed.first, QStringList());
}

TEST_P(WebDavDriverTest, uploadRevisionAndDownloadRoundTrip) {
    auto cloud = makeAccount(settingsFor(m_server, QString()));
    // The length is given because the text contains a null byte, where a plain C string would end
    // after 9 of its 17 bytes. Repeated 300 times it makes 5100 bytes, so content cut at a null or
    // changed as text would show.
    const QByteArray content = QByteArray("database \x00\xff bytes", 17).repeated(300);

    const auto outcome = m_tasks.run([&] {
        Error error;
        // No expected revision means that the file must not exist yet.
        const auto uploaded = cloud->uploadFile(webDavDbName, content, std::nullopt, &error);
        const auto revision = cloud->fileRevision(webDavDbName, &error);
        const auto downloaded = cloud->downloadFile(webDavDbName, &error);
        return std::make_tuple(uploaded, revision, downloaded, error);
    });
    const auto &[uploaded, revision, downloaded, error] = outcome;
    ASSERT_TRUE(error.isNull()) << error.toString().toStdString();
    ASSERT_TRUE(uploaded && !uploaded->isEmpty() && revision);
    // Compared through the driver and not as text, because a server without entity tags gives date
    // revisions whose unconfirmed marks differ from one read to the next.
    EXPECT_TRUE(driverOf(*cloud).isSameRevision(*revision, *uploaded)) << revision->toStdString();
    EXPECT_EQ(downloaded, content);
    EXPECT_EQ(cloud->state(), Cloud::Authenticated);
}

// The upload goes to a temporary name and is moved over the file only when whole, so a broken
// connection can spoil only the temporary file.
TEST_P(WebDavDriverTest, aCutUploadLeavesThePreviousCopyWholeAndListsNoTemporaryFile) {
    CuttingProxy proxy(m_server.baseUrl());
    ASSERT_TRUE(proxy.start());
    WebDavSettings settings = settingsFor(m_server, QString());
    // Only the port changes, which sends every request of this account through the proxy.
    settings.port = QString::number(proxy.baseUrl().port());
    auto cloud = makeAccount(settings);
    const QByteArray first = QByteArray("first copy ").repeated(400);
    const QByteArray second = QByteArray("second copy ").repeated(500);

    const auto outcome = m_tasks.run([&] {
        Error error;
        const auto revision = cloud->uploadFile(webDavDbName, first, std::nullopt, &error);
        // The second copy has 6000 bytes, so the cut falls inside its body.
        proxy.setPutCutAfter(1234);
        // The expected failure has an error of its own, so the shared one stays null unless
        // another step fails.
        Error cutError;
        // The current revision is passed, so the check before the upload lets it through and the
        // PUT is really sent.
        const auto cut = cloud->uploadFile(webDavDbName, second, revision, &cutError);
        proxy.setPutCutAfter(-1);
        const auto after = cloud->fileRevision(webDavDbName, &error);
        const auto stored = cloud->downloadFile(webDavDbName, &error);
        const auto listed = cloud->listDatabases(&error);
        return std::make_tuple(revision, cut, cutError, after, stored, listed, error);
    });
    const auto &[revision, cut, cutError, after, stored, listed, error] = outcome;
    ASSERT_TRUE(error.isNull()) << error.toString().toStdString();
    ASSERT_TRUE(revision);
    // Proves that the upload failed by the cut and not by an earlier refusal.
    EXPECT_GE(proxy.cutCount(), 1);
    EXPECT_FALSE(cut);
    EXPECT_FALSE(cutError.isNull());
    EXPECT_EQ(stored, first);
    // rclone may finish writing the cut PUT after the DELETE of it, leaving a stray temporary file
    // on disk; it never lists as a database.
    EXPECT_EQ(listed, QStringList{webDavDbName});
}

// An upload names the revision it replaces. It is refused when the server holds another one, and
// also when it expects no file and there is one.
TEST_P(WebDavDriverTest, uploadWithAStaleRevisionIsRefusedAndWritesNothing) {
    auto cloud = makeAccount(settingsFor(m_server, QString()));
    struct Outcome {
        std::optional<QString> first, second, stale, none;
        Error staleError, noneError;
        std::optional<QByteArray> stored;
    };
    // The results are collected in one struct, because the work returns a single value to the main
    // thread and the checks are made there.
    const Outcome o = m_tasks.run([&] {
        Outcome out;
        Error error;
        out.first = cloud->uploadFile(webDavDbName, "first", std::nullopt, &error);
        // Another device writes a longer copy: its revision differs even within one second.
        out.second = cloud->uploadFile(webDavDbName, "second, from another device", out.first, &error);
        // The first revision was replaced by the upload just above, so it is out of date here.
        out.stale = cloud->uploadFile(webDavDbName, "third", out.first, &out.staleError);
        out.none = cloud->uploadFile(webDavDbName, "fourth", std::nullopt, &out.noneError);
        out.stored = cloud->downloadFile(webDavDbName, &error);
        return out;
    });
    ASSERT_TRUE(o.first && o.second);
    EXPECT_NE(*o.first, *o.second);
    for (const auto &[result, error] : {std::make_pair(o.stale, o.staleError), std::make_pair(o.none, o.noneError)}) {
        EXPECT_FALSE(result);
        EXPECT_TRUE(SyncError::isSyncError(error, SyncNames::ErrorCode::Transient)) << error.toString().toStdString();
        EXPECT_EQ(error.description, SyncNames::revisionsDoNotMatch);
    }
    // The content shows that neither refused upload reached the file.
    EXPECT_EQ(o.stored, QByteArray("second, from another device"));
}

// Asking for the revision of a missing file is a normal question, answered by no revision and a
// null error. Downloading or deleting it is a failure.
TEST_P(WebDavDriverTest, missingFileHasNoRevisionAndNoErrorWhileDownloadAndDeleteFail) {
    auto cloud = makeAccount(settingsFor(m_server, QString()));
    struct Outcome {
        std::optional<QString> revision;
        Error revisionError, downloadError, deleteError;
        std::optional<QByteArray> downloaded;
        // Starts as true, so the check for false below proves that the call set it.
        bool deleted = true;
    };
    const Outcome o = m_tasks.run([&] {
        Outcome out;
        out.revision = cloud->fileRevision(webDavDbName, &out.revisionError);
        out.downloaded = cloud->downloadFile(webDavDbName, &out.downloadError);
        out.deleted = cloud->deleteFile(webDavDbName, &out.deleteError);
        return out;
    });
    EXPECT_FALSE(o.revision);
    EXPECT_TRUE(o.revisionError.isNull()) << o.revisionError.toString().toStdString();
    EXPECT_FALSE(o.downloaded);
    EXPECT_FALSE(o.downloadError.isNull());
    // The request's own error comes through as it is and is not wrapped as a synchronisation
    // error.
    EXPECT_NE(o.downloadError.domain, SyncNames::errorDomain);
    EXPECT_FALSE(o.deleted);
    EXPECT_FALSE(o.deleteError.isNull());
    // A missing file says nothing about the credentials, so the account stays signed in.
    EXPECT_EQ(cloud->state(), Cloud::Authenticated);
}

TEST_P(WebDavDriverTest, listingKeepsDatabaseNamesOnlyAndDeleteRemovesTheFile) {
    auto cloud = makeAccount(settingsFor(m_server, QStringLiteral("dbs")));
    // Written through the server, which must be able to delete them again.
    m_tasks.run([&] {
        WebDavDriver &driver = driverOf(*cloud);
        // The parent comes first, because MKCOL fails where the folder above is missing.
        driver.makeDir(QStringLiteral("/dbs"), nullptr);
        // A folder named like a database: only its resource type can keep it out of the list.
        driver.makeDir(QStringLiteral("/dbs/Kestrova sub folder.db"), nullptr);
        for (const QString &name : {QStringLiteral("Kestrova.db"), QStringLiteral("Kestrova.tmp"),
                                    QStringLiteral("Kestrova Work.db"), QStringLiteral("notes.txt")})
            driver.overwriteFile(name, "x", nullptr);
        // The queue's run needs a value to hand over, and this work has none of its own.
        return 0;
    });
    ASSERT_TRUE(QFile::exists(serverFile(QStringLiteral("dbs/notes.txt"))));
    const auto o = m_tasks.run([&] {
        Error error;
        auto before = cloud->listDatabases(&error);
        const bool deleted = cloud->deleteFile(webDavDbName, &error);
        auto after = cloud->listDatabases(&error);
        return std::make_tuple(before, deleted, after, error);
    });
    const auto &[before, deleted, after, error] = o;
    ASSERT_TRUE(error.isNull()) << error.toString().toStdString();
    ASSERT_TRUE(before);
    // Servers may list in any order, so the names are sorted before comparing. A space sorts
    // before a full stop, which puts Kestrova Work.db first.
    QStringList sorted = *before;
    sorted.sort();
    EXPECT_EQ(sorted, QStringList({QStringLiteral("Kestrova Work.db"), QStringLiteral("Kestrova.db")}));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(after, QStringList({QStringLiteral("Kestrova Work.db")}));
}

// A refused password must come out as the authentication code from each of the driver's
// operations, with the request's own error kept underneath.
TEST_P(WebDavDriverTest, wrongPasswordIsCodeTwoAndMarksTheAccount) {
    WebDavSettings wrong = settingsFor(m_server, QString());
    wrong.password = QStringLiteral("not the password");
    auto cloud = makeAccount(wrong);

    const auto errors = m_tasks.run([&] {
        std::vector<Error> out(4);
        // The driver is called past the account, so its errors are seen as it returns them.
        WebDavDriver &driver = driverOf(*cloud);
        driver.fileRevision(webDavDbName, &out[0]);
        driver.downloadFile(webDavDbName, &out[1]);
        driver.overwriteFile(webDavDbName, "bytes", &out[2]);
        driver.listDatabases(&out[3]);
        return out;
    });
    for (const Error &error : errors) {
        EXPECT_TRUE(SyncError::isSyncError(error, SyncNames::ErrorCode::Authentication))
            << error.toString().toStdString();
        // Fatal, because the underlying error is dereferenced on the next line.
        ASSERT_TRUE(error.underlying);
        EXPECT_NE(error.underlying->domain, SyncNames::errorDomain);
    }
    // The refused write must leave nothing on the server's disk.
    EXPECT_FALSE(QFile::exists(serverFile(webDavDbName)));

    // Through the account, the refusal shows as the authentication error.
    m_tasks.run([&] {
        Error error;
        return cloud->fileRevision(webDavDbName, &error);
    });
    EXPECT_EQ(cloud->state(), Cloud::AuthenticationError);

    // The connection test explains it.
    QString message;
    EXPECT_FALSE(m_tasks.run([&] { return WebDavDriver(wrong).test(&message); }));
    EXPECT_EQ(message, Strings::localized(QStringLiteral("webdav_401_error")));
}

TEST_P(WebDavDriverTest, httpsAgainstAPlainHttpServerSaysTheServerDoesNotAnswerHttps) {
    WebDavSettings settings = settingsFor(m_server, QString());
    // The test means something only if the server speaks plain HTTP, so that is checked before the
    // scheme is changed.
    ASSERT_EQ(settings.protocol, QStringLiteral("http"));
    settings.protocol = QStringLiteral("https");
    QString message;
    EXPECT_FALSE(m_tasks.run([&] { return WebDavDriver(settings).test(&message); }));
    EXPECT_EQ(message, Strings::localized(QStringLiteral("webdav_no_https_error")));
}

// Needs no server: the presenter never presses OK, so no connection test starts and the host is
// never contacted.
TEST(WebDavSignInTest, signInStartsEmptyAndACancelledReSignInKeepsTheAccount) {
    KeychainStore::sharedSeam.plug(std::make_shared<MemoryKeychainStore>());
    CloudDriverRegistry::plug(SyncNames::Kind::webdav, CloudDriverRegistry::factoryOf<WebDavDriver>());
    TestCloudOwner owner{QStringLiteral("WebDavSignIn")};
    WebDavSettings stored;
    stored.protocol = QStringLiteral("https");
    stored.host = QStringLiteral("dav.example.com");
    stored.userName = QStringLiteral("me");
    stored.password = QStringLiteral("secret");
    owner.config().setIntValue(Cloud::Authenticated, Storage::ConfigKey::cloudState);
    auto cloud = CloudFactory::cloudForName(SyncNames::Kind::webdav, &owner, false);
    auto &driver = dynamic_cast<WebDavDriver &>(*cloud->driver());
    driver.setSettings(stored);

    std::vector<WebDavSettings> shown;
    // Notes what the sheet shows, then changes the host as a user might. A cancelled sheet must
    // leave that change behind.
    WebDavDriver::sheetPresenterSeam.plug([&](QObject *, WebDavSettingsModel *sheet) {
        shown.push_back(sheet->settings());
        sheet->setHost(QStringLiteral("elsewhere.example.com"));
    });
    // Signing in again starts from the stored settings, so the user need not retype them.
    cloud->reauthenticateFromController(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], stored);
    cloud->cancelAuthentication();
    EXPECT_FALSE(cloud->isAuthenticating());
    // The edited host stayed in the sheet; the driver still has the old settings.
    EXPECT_EQ(driver.settings(), stored);
    EXPECT_EQ(WebDavDriver(stored).settings(), stored);
    EXPECT_EQ(cloud->state(), Cloud::Authenticated);
    // A second account reads what was stored, which must be the old host too. The name shown is
    // the server's address, without a port because none was set.
    EXPECT_EQ(CloudFactory::cloudForName(SyncNames::Kind::webdav, &owner, false)->driver()->userInfo().value().userName,
              QStringLiteral("https://dav.example.com"));

    // A new sign-in starts with empty fields, even though the account still has settings.
    cloud->authenticateFromController(nullptr);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], WebDavSettings());
    cloud->cancelAuthentication();
    EXPECT_FALSE(cloud->isAuthenticating());
    EXPECT_TRUE(LogModel::instance().text().contains(QStringLiteral("User canceled authentication")));

    // The presenter refers to a local of this test and has to go before it does.
    WebDavDriver::sheetPresenterSeam.plug({});
    CloudDriverRegistry::plug(SyncNames::Kind::webdav, {});
}

INSTANTIATE_TEST_SUITE_P(Servers, WebDavDriverTest, testing::ValuesIn(WebDavServer::kinds()),
                         [](const testing::TestParamInfo<WebDavServer::Kind> &suite) {
                             // The kind's name becomes part of each test's name, so it must be
                             // unique and made of letters, digits or underscores.
                             return WebDavServer::name(suite.param).toStdString();
                         });
