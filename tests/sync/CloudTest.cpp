#include "CloudTestFixture.h"

#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "shell/LockModel.h"
#include "support/EnumPrinters.h"
#include "sync/DropboxCloud.h"
#include "sync/GDriveCloud.h"
#include "sync/ICloudCloud.h"
#include "sync/MsGraphCloud.h"
#include "sync/NoneCloud.h"
#include "sync/SyncError.h"
#include "sync/WebDavCloud.h"

#include <typeindex>

namespace {

using Op = std::function<bool(Cloud &, Error *)>;

// Every file operation, answering whether it produced a result.
const std::vector<std::pair<const char *, Op>> &fileOps() {
    static const std::vector<std::pair<const char *, Op>> ops = {
        {"fileRevision", [](Cloud &c, Error *e) { return c.fileRevision("Kestrova.db", e).has_value(); }},
        {"downloadFile", [](Cloud &c, Error *e) { return c.downloadFile("Kestrova.db", e).has_value(); }},
        {"uploadFile",
         [](Cloud &c, Error *e) { return c.uploadFile("Kestrova.db", "x", std::nullopt, e).has_value(); }},
        {"overwriteFile", [](Cloud &c, Error *e) { return c.overwriteFile("Kestrova.db", "x", e).has_value(); }},
        {"listDatabases", [](Cloud &c, Error *e) { return c.listDatabases(e).has_value(); }},
        {"deleteFile", [](Cloud &c, Error *e) { return c.deleteFile("Kestrova.db", e); }},
    };
    return ops;
}

} // namespace

TEST_F(CloudTest, KindNamesReadBackAndUnknownNamesReadNone) {
    const struct {
        QString name;
        QString kind;
        std::type_index type;
    } cases[] = {
        {"gdrive", "gdrive", typeid(GDriveCloud)},
        {"dropbox2", "dropbox2", typeid(DropboxCloud)},
        {"msgraph", "msgraph", typeid(MsGraphCloud)},
        {"icloud", "icloud", typeid(ICloudCloud)},
        {"webdav", "webdav", typeid(WebDavCloud)},
        {"none", "none", typeid(NoneCloud)},
        {"dropbox", "none", typeid(NoneCloud)},
        {"ICLOUD", "none", typeid(NoneCloud)},
        {"", "none", typeid(NoneCloud)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        auto cloud = CloudFactory::cloudForName(c.name, &owner, false);
        EXPECT_EQ(cloud->name(), c.kind);
        EXPECT_EQ(std::type_index(typeid(*cloud)), c.type);
    }
    // Registered kinds get their driver; the none kind and kinds nothing serves yet get none.
    EXPECT_NE(CloudFactory::cloudForName("icloud", &owner, false)->driver(), nullptr);
    EXPECT_EQ(CloudFactory::cloudForName("dropbox2", &owner, false)->driver(), nullptr);
    EXPECT_EQ(CloudFactory::cloudForName("none", &owner, false)->driver(), nullptr);
}

TEST_F(CloudTest, FactoryTableAnswersNoneOutsideItself) {
    EXPECT_EQ(CloudFactory::cloudCount(), 6);
    const QStringList names = {"gdrive", "dropbox2", "msgraph", "icloud", "webdav", "none"};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(CloudFactory::cloudNameAtIndex(i), names[i]);
    EXPECT_EQ(CloudFactory::cloudNameAtIndex(-1), "none");
    EXPECT_EQ(CloudFactory::cloudNameAtIndex(6), "none");

    EXPECT_EQ(CloudFactory::cloudTitleForName("dropbox2"), "Dropbox");
    EXPECT_EQ(CloudFactory::cloudTitleForName("msgraph"), "OneDrive");
    EXPECT_EQ(CloudFactory::cloudTitleAtIndex(3), "iCloud");
    EXPECT_EQ(CloudFactory::cloudTitleForName("gdrive"), Strings::localized("gdrive_cloud"));
    EXPECT_EQ(CloudFactory::cloudTitleForName("ftp"), Strings::localized("none_cloud"));
    EXPECT_EQ(CloudFactory::cloudTitleAtIndex(7), Strings::localized("none_cloud"));
    EXPECT_EQ(CloudFactory::cloudLogoForName("webdav"), "webdav_logo");
    EXPECT_EQ(CloudFactory::cloudLogoForName("ftp"), "none_logo");
    EXPECT_EQ(CloudFactory::cloudLogoAtIndex(-1), "none_logo");
    EXPECT_TRUE(CloudFactory::isNoneCloud("none"));
    EXPECT_FALSE(CloudFactory::isNoneCloud("ftp"));
}

TEST_F(CloudTest, FileOperationsOutsideTheWorkingStateFailCannotSyncWithoutProviderCall) {
    for (const auto &[opName, op] : fileOps()) {
        for (qint64 state : {Cloud::NotAuthenticated, Cloud::AuthenticationError}) {
            SCOPED_TRACE(std::string(opName) + " in state " + std::to_string(state));
            auto cloud = makeCloud("webdav", state);
            Error error;
            const bool answered = onQueue([&] { return op(*cloud, &error); });
            EXPECT_FALSE(answered);
            EXPECT_EQ(error.domain, "sync_error");
            EXPECT_EQ(error.code, 2);
            EXPECT_EQ(error.description, "Cannot sync");
            EXPECT_EQ(folderDriver(*cloud).providerCallCount(), 0);
            EXPECT_EQ(cloud->state(), Cloud::AuthenticationError);
        }
    }
    // A kind without a driver cannot synchronise even when marked as working.
    auto driverless = makeCloud("dropbox2");
    Error error;
    EXPECT_FALSE(onQueue([&] { return driverless->fileRevision("Kestrova.db", &error).has_value(); }));
    EXPECT_TRUE(SyncError::isSyncError(error, 2));
}

TEST_F(CloudTest, OperationOutcomesMoveTheAccountState) {
    const struct {
        const char *name;
        QString kind;
        qint64 before;
        std::optional<Error> failure;
        qint64 after;
    } cases[] = {
        {"refused credentials mark the account", "webdav", 1, SyncError::error(2, "Not authorized"), 2},
        {"a transient failure leaves a working account", "webdav", 1, SyncError::error(1, "offline"), 1},
        {"a foreign error leaves a working account", "webdav", 1, Error("network_error", -1001, "t"), 1},
        {"iCloud operates while marked, a success clears the mark", "icloud", 2, std::nullopt, 1},
        {"iCloud: any other failure clears the mark", "icloud", 2, Error("network_error", -1009, "o"), 1},
        {"iCloud: refused again stays marked", "icloud", 2, SyncError::error(2, "Not authorized"), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto cloud = makeCloud(c.kind, c.before);
        if (c.failure)
            folderDriver(*cloud).failNextCall(*c.failure);
        Error error;
        onQueue([&] { return cloud->fileRevision("Kestrova.db", &error).has_value(); });
        EXPECT_EQ(cloud->state(), c.after);
        if (c.failure) {
            // Errors of other domains pass through unchanged; wrapping is the sync task's business.
            EXPECT_EQ(error.domain, c.failure->domain);
            EXPECT_EQ(error.code, c.failure->code);
        } else {
            EXPECT_TRUE(error.isNull());
        }
    }
}

TEST_F(CloudTest, SignInBookkeeping) {
    using SignIn = FolderCloudDriver::SignIn;
    enum class End { Driver, Abandon };
    const struct {
        const char *name;
        qint64 before;
        bool reauthentication;
        SignIn outcome;
        End end;
        qint64 after;
        std::vector<qint64> reported;
    } cases[] = {
        {"first sign-in completes", 0, false, SignIn::Complete, End::Driver, 1, {1}},
        {"first sign-in fails from 0", 0, false, SignIn::Fail, End::Driver, 0, {}},
        {"first sign-in fails from 2", 2, false, SignIn::Fail, End::Driver, 2, {}},
        {"a new sign-in signs a working account out first", 1, false, SignIn::Fail, End::Driver, 0, {0}},
        {"abandoned sign-in", 0, false, SignIn::Pending, End::Abandon, 0, {}},
        {"abandoned sign-in from 2", 2, false, SignIn::Pending, End::Abandon, 2, {}},
        {"re-authentication completes passing 0", 1, true, SignIn::Complete, End::Driver, 1, {0, 1}},
        {"failed re-authentication changes nothing", 1, true, SignIn::Fail, End::Driver, 1, {}},
        {"abandoned re-authentication changes nothing", 1, true, SignIn::Pending, End::Abandon, 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestCloudOwner account("CloudSignIn");
        auto cloud = makeCloud("webdav", c.before, &account);
        cloud->setUserName(QStringLiteral("Ann"));
        account.states.clear();
        FolderCloudDriver &driver = folderDriver(*cloud);
        driver.setSignInOutcome(c.outcome);

        if (c.reauthentication)
            cloud->reauthenticateFromController(nullptr);
        else
            cloud->authenticateFromController(nullptr);
        EXPECT_TRUE(cloud->isAuthenticating());
        EXPECT_EQ(LockModel::instance().delayLockFor(), 360);
        EXPECT_EQ(driver.signInCount(), 1);

        if (c.end == End::Abandon) {
            spinEventLoop(20);
            EXPECT_TRUE(cloud->isAuthenticating());
            cloud->cancelAuthentication();
            EXPECT_TRUE(driver.wasSignInCancelled());
        }
        ASSERT_TRUE(waitUntil([&] { return !cloud->isAuthenticating(); }));
        EXPECT_EQ(LockModel::instance().delayLockFor(), 0);
        EXPECT_EQ(cloud->state(), c.after);
        EXPECT_EQ(account.states, c.reported);
        // A failed or abandoned re-authentication keeps the user; any other sign-in forgets it.
        const bool keepsUser = c.reauthentication && c.outcome != SignIn::Complete;
        EXPECT_EQ(cloud->userName().has_value(), keepsUser);
    }
}

TEST_F(CloudTest, SignInThatCannotStartFailsAtOnce) {
    auto cloud = makeCloud("dropbox2", Cloud::NotAuthenticated); // no driver registered
    cloud->authenticateFromController(nullptr);
    EXPECT_FALSE(cloud->isAuthenticating());
    EXPECT_EQ(LockModel::instance().delayLockFor(), 0);
    EXPECT_EQ(cloud->state(), Cloud::NotAuthenticated);
}

TEST_F(CloudTest, RedirectUrlCompletesThePendingSignInAndLateOutcomesAreIgnored) {
    auto cloud = makeCloud("webdav", Cloud::NotAuthenticated);
    FolderCloudDriver &driver = folderDriver(*cloud);
    driver.setSignInOutcome(FolderCloudDriver::SignIn::Pending);
    cloud->authenticateFromController(nullptr);
    const QUrl redirect(QStringLiteral("http://127.0.0.1:8123/?code=abc&state=s"));
    cloud->handleOpenURL(redirect);
    EXPECT_EQ(driver.lastOpenedUrl(), redirect);
    EXPECT_FALSE(cloud->isAuthenticating());
    EXPECT_EQ(cloud->state(), Cloud::Authenticated);

    // An outcome with no sign-in in progress does not touch the account.
    cloud->driverAuthenticationDidFailWithError(SyncError::error(2, "late"));
    EXPECT_EQ(cloud->state(), Cloud::Authenticated);
    EXPECT_EQ(LockModel::instance().delayLockFor(), 0);
}

TEST_F(CloudTest, PrepareFetchesUserInformationOncePerSignIn) {
    auto cloud = makeCloud("webdav");
    FolderCloudDriver &driver = folderDriver(*cloud);
    driver.setUserInfo(CloudUserInfo{QStringLiteral("Ann"), std::nullopt});
    cloud->setUserEmail(QStringLiteral("old@example.com"));

    EXPECT_TRUE(onQueue([&] { return cloud->prepare(nullptr); }));
    EXPECT_EQ(cloud->userName(), QStringLiteral("Ann"));
    EXPECT_EQ(cloud->userEmail(), QStringLiteral("old@example.com")); // only members present are stored
    EXPECT_EQ(owner.userInfoChanges.load(), 1);
    EXPECT_TRUE(onQueue([&] { return cloud->prepare(nullptr); }));
    EXPECT_EQ(driver.providerCallCount(), 1);

    // A completed re-authentication fetches again on the next prepare.
    cloud->reauthenticateFromController(nullptr);
    ASSERT_TRUE(waitUntil([&] { return !cloud->isAuthenticating(); }));
    EXPECT_FALSE(cloud->userName().has_value());
    EXPECT_TRUE(onQueue([&] { return cloud->prepare(nullptr); }));
    EXPECT_EQ(cloud->userName(), QStringLiteral("Ann"));
    EXPECT_EQ(owner.userInfoChanges.load(), 2);

    // A refused credential marks the account; prepare answers the error.
    driver.setPrepareError(SyncError::error(2, "Not authorized"));
    Error error;
    EXPECT_FALSE(onQueue([&] { return cloud->prepare(&error); }));
    EXPECT_EQ(error.description, "Not authorized");
    EXPECT_EQ(cloud->state(), Cloud::AuthenticationError);
}

TEST_F(CloudTest, ResetSignsOutAndForgetsTheAccount) {
    auto cloud = makeCloud("webdav");
    cloud->setUserName(QStringLiteral("Ann"));
    cloud->setUserEmail(QStringLiteral("ann@example.com"));
    cloud->setCloudFileRevision(QStringLiteral("r1"));
    cloud->setLocalFileRevision(QStringLiteral("l1"));
    cloud->reset();
    EXPECT_EQ(folderDriver(*cloud).resetCount(), 1);
    EXPECT_EQ(owner.config().intValueForKey("cloud_state", -1), 0);
    for (const char *key : {"cloud_user_name", "cloud_user_email", "cloud_file_revision", "local_file_revision"})
        EXPECT_FALSE(owner.config().allKeys().contains(key)) << key;
}

TEST_F(CloudTest, StateTexts) {
    const struct {
        QString kind;
        qint64 state;
        std::optional<QString> name;
        std::optional<QString> email;
        QString text;
    } cases[] = {
        {"icloud", 1, "Ann", "ann@example.com", "Ann (ann@example.com)"},
        {"icloud", 1, std::nullopt, "ann@example.com", "ann@example.com"},
        {"icloud", 1, "Ann", "", "Ann"},
        {"icloud", 1, std::nullopt, std::nullopt, Strings::localized("authenticated_state")},
        {"icloud", 0, "Ann", std::nullopt, Strings::localized("not_authenticated_state")},
        {"icloud", 2, "Ann", std::nullopt, Strings::localized("authentication_error")},
        {"webdav", 0, std::nullopt, std::nullopt, Strings::localized("not_configured_state")},
        {"webdav", 1, "Ann", std::nullopt, "Ann"},
        {"none", 1, "Ann", std::nullopt, Strings::localized("sync_disabled_state")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.kind + " " + c.text).toStdString());
        auto cloud = makeCloud(c.kind, c.state);
        cloud->setUserName(c.name);
        cloud->setUserEmail(c.email);
        EXPECT_EQ(cloud->stateText(), c.text);
    }
    EXPECT_EQ(makeCloud("icloud", 2)->stateColor(), Cloud::StateColor::SystemRed);
    EXPECT_EQ(makeCloud("none", 2)->stateColor(), Cloud::StateColor::ControlText);
}

TEST_F(CloudTest, GoogleDriveInvitesToLeaveTheRootFolderOnce) {
    auto cloud = makeCloud("gdrive");
    EXPECT_TRUE(cloud->canReauthenticate());
    EXPECT_EQ(cloud->title(), Strings::localized("gdrive_cloud") + ": " + Strings::localized("root_folder_setting"));
    EXPECT_TRUE(cloud->shouldSwitch());
    EXPECT_TRUE(cloud->shouldWarnSwitch());
    EXPECT_FALSE(cloud->shouldWarnSwitch());
    cloud->ignoreSwitch();
    EXPECT_FALSE(cloud->shouldSwitch());

    owner.config().setStringValue(QStringLiteral("app_folder"), "gdrive_location");
    EXPECT_EQ(cloud->title(), Strings::localized("gdrive_cloud") + ": " + Strings::localized("app_folder_setting"));
    cloud->setState(Cloud::NotAuthenticated);
    EXPECT_EQ(cloud->title(), Strings::localized("gdrive_cloud"));
}

TEST_F(CloudTest, ICloudWarnsOnlyForExtraDatabasesOutsideRestore) {
    TestCloudOwner mainDatabase{QString()};
    auto main = makeCloud("icloud", 1, &mainDatabase);
    auto extra = makeCloud("icloud", 1);
    EXPECT_FALSE(main->warningForRestoreMode(false).has_value());
    EXPECT_EQ(extra->warningForRestoreMode(false), Strings::localized("icloud_extra_database_warning"));
    EXPECT_FALSE(extra->warningForRestoreMode(true).has_value());
}

TEST_F(CloudTest, MigrationCopiesTheApplicationWideAccountSettings) {
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setInteger("webdav_state", 1);
    defaults.setObject("webdav_account_name", QStringLiteral("Ann"));
    defaults.setObject("cloud_file_revision", QStringLiteral("r7"));
    auto cloud = CloudFactory::cloudForName("webdav", &owner, true);
    EXPECT_EQ(cloud->state(), 1);
    EXPECT_EQ(cloud->userName(), QStringLiteral("Ann"));
    EXPECT_FALSE(cloud->userEmail().has_value());
    EXPECT_EQ(cloud->cloudFileRevision(), QStringLiteral("r7"));
    EXPECT_TRUE(defaults.hasStoredObject("webdav_state"));
    for (const char *key : {"webdav_state", "webdav_account_name", "cloud_file_revision"})
        defaults.removeObject(key);
}
