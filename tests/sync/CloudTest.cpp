/*
 * Drives Cloud accounts through kind lookup, sign-in, file operations, user information, reset and
 * display texts without a real provider. The fixture writes the starting state into the owner's
 * configuration before CloudFactory builds the account, so a test can begin in any state without
 * signing in. Outcomes are then scripted on the FolderCloudDriver behind the account and read back
 * from the account's getters, the reports its owner collected and the driver's counters. File
 * operations and prepare run through onQueue, on the task queue while the main loop turns; sign-in
 * calls are made straight from the test's own thread. Table rows each build a fresh account, so no
 * row inherits the state left by the one before.
 */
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
    // Built on the first call and kept, so the returned reference stays valid for the whole run.
    // The operations answer different types; each lambda reduces its own to a bool, has_value()
    // for the optional ones and the plain result for deleteFile, so that one loop can treat them
    // alike.
    static const std::vector<std::pair<const char *, Op>> ops = {
        {"fileRevision",
         [](Cloud &c, Error *e) { return c.fileRevision(QStringLiteral("Kestrova.db"), e).has_value(); }},
        {"downloadFile",
         [](Cloud &c, Error *e) { return c.downloadFile(QStringLiteral("Kestrova.db"), e).has_value(); }},
        {"uploadFile",
         [](Cloud &c, Error *e) {
             // The missing revision says that the caller knows of no earlier copy of the file.
             // overwriteFile, by contrast, takes no revision to compare.
             return c.uploadFile(QStringLiteral("Kestrova.db"), "x", std::nullopt, e).has_value();
         }},
        {"overwriteFile",
         [](Cloud &c, Error *e) { return c.overwriteFile(QStringLiteral("Kestrova.db"), "x", e).has_value(); }},
        {"listDatabases", [](Cloud &c, Error *e) { return c.listDatabases(e).has_value(); }},
        {"deleteFile", [](Cloud &c, Error *e) { return c.deleteFile(QStringLiteral("Kestrova.db"), e); }},
    };
    // An operation added to this table is covered by the refusal test below without further
    // changes.
    return ops;
}

} // namespace

// The lookup is exact and case-sensitive: "dropbox" is no alias of "dropbox2", and "ICLOUD" is not
// "icloud". An unknown name gives a working NoneCloud and not a null pointer, which is why the
// loop can dereference each result unchecked.
TEST_F(CloudTest, KindNamesReadBackAndUnknownNamesReadNone) {
    const struct {
        // The name asked for; kind is what the account then calls itself, which differs from it
        // when the lookup falls back to none.
        QString name;
        QString kind;
        // std::type_info cannot be copied into a table, so its copyable wrapper holds the expected
        // class.
        std::type_index type;
    } cases[] = {
        {QStringLiteral("gdrive"), QStringLiteral("gdrive"), typeid(GDriveCloud)},
        {QStringLiteral("dropbox2"), QStringLiteral("dropbox2"), typeid(DropboxCloud)},
        {QStringLiteral("msgraph"), QStringLiteral("msgraph"), typeid(MsGraphCloud)},
        {QStringLiteral("icloud"), QStringLiteral("icloud"), typeid(ICloudCloud)},
        {QStringLiteral("webdav"), QStringLiteral("webdav"), typeid(WebDavCloud)},
        {QStringLiteral("none"), QStringLiteral("none"), typeid(NoneCloud)},
        {QStringLiteral("dropbox"), QStringLiteral("none"), typeid(NoneCloud)},
        {QStringLiteral("ICLOUD"), QStringLiteral("none"), typeid(NoneCloud)},
        {QStringLiteral(""), QStringLiteral("none"), typeid(NoneCloud)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The last argument asks for the application-wide settings to be copied into the account;
        // the migration test at the end passes true.
        auto cloud = CloudFactory::cloudForName(c.name, &m_owner, false);
        EXPECT_EQ(cloud->name(), c.kind);
        // Dereferencing the pointer makes typeid report the dynamic class. typeid(cloud) would
        // name the smart pointer, the same for every row.
        EXPECT_EQ(std::type_index(typeid(*cloud)), c.type);
    }
    // Registered kinds get their driver; the none kind and kinds nothing serves yet get none.
    EXPECT_NE(CloudFactory::cloudForName(QStringLiteral("icloud"), &m_owner, false)->driver(), nullptr);
    // The kind has its own account class, yet the fixture's SetUp registers folder drivers for
    // gdrive, icloud and webdav alone, so no driver is found here.
    EXPECT_EQ(CloudFactory::cloudForName(QStringLiteral("dropbox2"), &m_owner, false)->driver(), nullptr);
    EXPECT_EQ(CloudFactory::cloudForName(QStringLiteral("none"), &m_owner, false)->driver(), nullptr);
}

// Positions and names outside the table are answered with the values of the none kind, so callers
// get a usable name, title and logo even for a bad index.
TEST_F(CloudTest, FactoryTableAnswersNoneOutsideItself) {
    // The none kind is counted too, so valid positions run from 0 to 5 and 6 is the first one past
    // the end.
    EXPECT_EQ(CloudFactory::cloudCount(), 6);
    // The order is part of the contract: position 3 must be iCloud for the title check by index
    // below to hold.
    const QStringList names = {QStringLiteral("gdrive"), QStringLiteral("dropbox2"), QStringLiteral("msgraph"),
                               QStringLiteral("icloud"), QStringLiteral("webdav"),   QStringLiteral("none")};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(CloudFactory::cloudNameAtIndex(i), names[i]);
    EXPECT_EQ(CloudFactory::cloudNameAtIndex(-1), QStringLiteral("none"));
    EXPECT_EQ(CloudFactory::cloudNameAtIndex(6), QStringLiteral("none"));

    // Some titles are fixed brand names, while those of gdrive and none go through the localised
    // strings and are therefore compared with a lookup instead of a literal.
    EXPECT_EQ(CloudFactory::cloudTitleForName(QStringLiteral("dropbox2")), QStringLiteral("Dropbox"));
    EXPECT_EQ(CloudFactory::cloudTitleForName(QStringLiteral("msgraph")), QStringLiteral("OneDrive"));
    EXPECT_EQ(CloudFactory::cloudTitleAtIndex(3), QStringLiteral("iCloud"));
    EXPECT_EQ(CloudFactory::cloudTitleForName(QStringLiteral("gdrive")),
              Strings::localized(QStringLiteral("gdrive_cloud")));
    EXPECT_EQ(CloudFactory::cloudTitleForName(QStringLiteral("ftp")), Strings::localized(QStringLiteral("none_cloud")));
    EXPECT_EQ(CloudFactory::cloudTitleAtIndex(7), Strings::localized(QStringLiteral("none_cloud")));
    EXPECT_EQ(CloudFactory::cloudLogoForName(QStringLiteral("webdav")), QStringLiteral("webdav_logo"));
    EXPECT_EQ(CloudFactory::cloudLogoForName(QStringLiteral("ftp")), QStringLiteral("none_logo"));
    EXPECT_EQ(CloudFactory::cloudLogoAtIndex(-1), QStringLiteral("none_logo"));
    EXPECT_TRUE(CloudFactory::isNoneCloud(QStringLiteral("none")));
    // The question is about the name itself, not about the account it leads to: "ftp" would get a
    // NoneCloud from the factory but is not the name of the none kind.
    EXPECT_FALSE(CloudFactory::isNoneCloud(QStringLiteral("ftp")));
}

// The account itself refuses the operation before its driver is involved. Six operations in two
// states make twelve combinations, each with its own account.
TEST_F(CloudTest, FileOperationsOutsideTheWorkingStateFailCannotSyncWithoutProviderCall) {
    for (const auto &[opName, op] : fileOps()) {
        for (qint64 state : {Cloud::NotAuthenticated, Cloud::AuthenticationError}) {
            SCOPED_TRACE(std::string(opName) + " in state " + std::to_string(state));
            // WebDAV stands for the ordinary kinds here. iCloud would not do, because it still
            // operates in the error state, as the next test shows.
            auto cloud = makeCloud(QStringLiteral("webdav"), state);
            Error error;
            const bool answered = onQueue([&] { return op(*cloud, &error); });
            EXPECT_FALSE(answered);
            EXPECT_EQ(error.domain, QStringLiteral("sync_error"));
            EXPECT_EQ(error.code, 2);
            EXPECT_EQ(error.description, QStringLiteral("Cannot sync"));
            // A count of zero proves that the refusal came before any request, not from a request
            // that failed.
            EXPECT_EQ(folderDriver(*cloud).providerCallCount(), 0);
            // The refusal moves the state as well: an account that began as NotAuthenticated also
            // ends as AuthenticationError.
            EXPECT_EQ(cloud->state(), Cloud::AuthenticationError);
        }
    }
    // A kind without a driver cannot synchronise even when marked as working.
    auto driverless = makeCloud(QStringLiteral("dropbox2"));
    // makeCloud defaults to the Authenticated state, so the missing driver is the one reason left
    // for the refusal.
    Error error;
    EXPECT_FALSE(onQueue([&] { return driverless->fileRevision(QStringLiteral("Kestrova.db"), &error).has_value(); }));
    EXPECT_TRUE(SyncError::isSyncError(error, 2));
}

// What an operation's outcome does to the stored state. A sync error with code 2 puts the account
// in state 2; other failures leave a WebDAV account at 1. iCloud may operate from 2, and there any
// outcome but a code 2 refusal brings it back to 1, so the row with network error -1009 goes from
// 2 to 1.
TEST_F(CloudTest, OperationOutcomesMoveTheAccountState) {
    const struct {
        const char *name;
        QString kind;
        qint64 before;
        // Without a value the driver is left alone and the call runs normally against the folder.
        std::optional<Error> failure;
        qint64 after;
    } cases[] = {
        {"refused credentials mark the account", QStringLiteral("webdav"), 1,
         SyncError::error(2, QStringLiteral("Not authorized")), 2},
        {"a transient failure leaves a working account", QStringLiteral("webdav"), 1,
         SyncError::error(1, QStringLiteral("offline")), 1},
        {"a foreign error leaves a working account", QStringLiteral("webdav"), 1,
         Error(QStringLiteral("network_error"), -1001, QStringLiteral("t")), 1},
        {"iCloud operates while marked, a success clears the mark", QStringLiteral("icloud"), 2, std::nullopt, 1},
        {"iCloud: any other failure clears the mark", QStringLiteral("icloud"), 2,
         Error(QStringLiteral("network_error"), -1009, QStringLiteral("o")), 1},
        {"iCloud: refused again stays marked", QStringLiteral("icloud"), 2,
         SyncError::error(2, QStringLiteral("Not authorized")), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto cloud = makeCloud(c.kind, c.before);
        // The failure is armed on the driver of this very account, so the account has to exist
        // first.
        if (c.failure)
            folderDriver(*cloud).failNextCall(*c.failure);
        Error error;
        // The answer is dropped on purpose: nothing was uploaded, so there is no revision to
        // expect, and the row is judged by the error and the state alone.
        onQueue([&] { return cloud->fileRevision(QStringLiteral("Kestrova.db"), &error).has_value(); });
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

// Follows a sign-in from start to end and checks the state, the reports to the owner, the lock
// delay and the stored user. A first sign-in drops a working account at once, so a failure from 1
// ends at 0 with {0} reported. A re-authentication keeps the old account until the new one
// succeeds, so a failure reports nothing and a success reports {0, 1}.
TEST_F(CloudTest, SignInBookkeeping) {
    using SignIn = FolderCloudDriver::SignIn;
    // Tells who ends the attempt: the driver with its scripted outcome, or the test by cancelling
    // a sign-in that stays pending.
    enum class End { Driver, Abandon };
    const struct {
        const char *name;
        qint64 before;
        bool reauthentication;
        SignIn outcome;
        End end;
        qint64 after;
        // The states passed to cloudStateDidChange, in order. An empty list means that the owner
        // must hear of no change at all, even if the final state is right.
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
        // Each row gets its own owner, whose constructor resets its configuration, so settings
        // from an earlier row cannot leak in.
        TestCloudOwner account(QStringLiteral("CloudSignIn"));
        auto cloud = makeCloud(QStringLiteral("webdav"), c.before, &account);
        // Gives the account a user to lose, which the last check of the row depends on.
        cloud->setUserName(QStringLiteral("Ann"));
        // Drops whatever was reported during the set-up, so that the list holds reports of the
        // sign-in only.
        account.m_states.clear();
        FolderCloudDriver &driver = folderDriver(*cloud);
        driver.setSignInOutcome(c.outcome);

        if (c.reauthentication)
            cloud->reauthenticateFromController(nullptr);
        else
            cloud->authenticateFromController(nullptr);
        // The sign-in is still running when the call returns, even for the rows that complete or
        // fail, since the driver delivers its outcome later from the event loop.
        EXPECT_TRUE(cloud->isAuthenticating());
        // The lock is held back while a sign-in runs and must be released again however it ends.
        // The link between the two is installed by the fixture's SetUp.
        EXPECT_EQ(LockModel::instance().delayLockFor(), 360);
        EXPECT_EQ(driver.signInCount(), 1);

        if (c.end == End::Abandon) {
            // Turning the loop first shows that a pending sign-in does not end by itself, so that
            // its end below is due to the cancellation.
            spinEventLoop(20);
            EXPECT_TRUE(cloud->isAuthenticating());
            cloud->cancelAuthentication();
            EXPECT_TRUE(driver.wasSignInCancelled());
        }
        // Fatal on purpose, because the checks that follow would read a sign-in still in progress.
        ASSERT_TRUE(waitUntil([&] { return !cloud->isAuthenticating(); }));
        EXPECT_EQ(LockModel::instance().delayLockFor(), 0);
        EXPECT_EQ(cloud->state(), c.after);
        EXPECT_EQ(account.m_states, c.reported);
        // A failed or abandoned re-authentication keeps the user; any other sign-in forgets it.
        const bool keepsUser = c.reauthentication && c.outcome != SignIn::Complete;
        // In the row that fails from 2 the state is unchanged, yet the name is gone: state and
        // user are not kept or dropped together.
        EXPECT_EQ(cloud->userName().has_value(), keepsUser);
    }
}

// Without a driver the attempt is over before the call returns, so nothing is waited for. The
// state must stay as it was and no lock delay may be left behind.
TEST_F(CloudTest, SignInThatCannotStartFailsAtOnce) {
    auto cloud = makeCloud(QStringLiteral("dropbox2"), Cloud::NotAuthenticated); // no driver registered
    cloud->authenticateFromController(nullptr);
    EXPECT_FALSE(cloud->isAuthenticating());
    EXPECT_EQ(LockModel::instance().delayLockFor(), 0);
    EXPECT_EQ(cloud->state(), Cloud::NotAuthenticated);
}

// The redirect address is passed through the account to its driver, which then finishes the
// sign-in within the same call, as the checks follow without turning the event loop.
TEST_F(CloudTest, RedirectUrlCompletesThePendingSignInAndLateOutcomesAreIgnored) {
    auto cloud = makeCloud(QStringLiteral("webdav"), Cloud::NotAuthenticated);
    FolderCloudDriver &driver = folderDriver(*cloud);
    // Keeps the driver from finishing by itself, so that only the address can complete the
    // sign-in.
    driver.setSignInOutcome(FolderCloudDriver::SignIn::Pending);
    cloud->authenticateFromController(nullptr);
    const QUrl redirect(QStringLiteral("http://127.0.0.1:8123/?code=abc&state=s"));
    cloud->handleOpenURL(redirect);
    EXPECT_EQ(driver.lastOpenedUrl(), redirect);
    EXPECT_FALSE(cloud->isAuthenticating());
    EXPECT_EQ(cloud->state(), Cloud::Authenticated);

    // An outcome with no sign-in in progress does not touch the account.
    cloud->driverAuthenticationDidFailWithError(SyncError::error(2, QStringLiteral("late")));
    EXPECT_EQ(cloud->state(), Cloud::Authenticated);
    EXPECT_EQ(LockModel::instance().delayLockFor(), 0);
}

// prepare asks the provider for the user once and then relies on what it has, until a new sign-in
// makes it ask again.
TEST_F(CloudTest, PrepareFetchesUserInformationOncePerSignIn) {
    auto cloud = makeCloud(QStringLiteral("webdav"));
    FolderCloudDriver &driver = folderDriver(*cloud);
    // The email is left out on purpose, to show that a missing member does not erase the stored
    // one.
    driver.setUserInfo(CloudUserInfo{QStringLiteral("Ann"), std::nullopt});
    cloud->setUserEmail(QStringLiteral("old@example.com"));

    EXPECT_TRUE(onQueue([&] { return cloud->prepare(nullptr); }));
    EXPECT_EQ(cloud->userName(), QStringLiteral("Ann"));
    EXPECT_EQ(cloud->userEmail(), QStringLiteral("old@example.com")); // only members present are stored
    EXPECT_EQ(m_owner.m_userInfoChanges.load(), 1);
    EXPECT_TRUE(onQueue([&] { return cloud->prepare(nullptr); }));
    // Still one call after two prepares, so the second did not reach the provider.
    EXPECT_EQ(driver.providerCallCount(), 1);

    // A completed re-authentication fetches again on the next prepare.
    cloud->reauthenticateFromController(nullptr);
    // The driver completes later from the event loop, and the old user is forgotten only then.
    ASSERT_TRUE(waitUntil([&] { return !cloud->isAuthenticating(); }));
    EXPECT_FALSE(cloud->userName().has_value());
    EXPECT_TRUE(onQueue([&] { return cloud->prepare(nullptr); }));
    EXPECT_EQ(cloud->userName(), QStringLiteral("Ann"));
    EXPECT_EQ(m_owner.m_userInfoChanges.load(), 2);

    // A refused credential marks the account; prepare answers the error.
    driver.setPrepareError(SyncError::error(2, QStringLiteral("Not authorized")));
    Error error;
    EXPECT_FALSE(onQueue([&] { return cloud->prepare(&error); }));
    EXPECT_EQ(error.description, QStringLiteral("Not authorized"));
    // A refusal met in prepare marks the account just as one met in a file operation does.
    EXPECT_EQ(cloud->state(), Cloud::AuthenticationError);
}

// Fills each remembered setting first, so that its absence afterwards is the work of reset.
TEST_F(CloudTest, ResetSignsOutAndForgetsTheAccount) {
    auto cloud = makeCloud(QStringLiteral("webdav"));
    cloud->setUserName(QStringLiteral("Ann"));
    cloud->setUserEmail(QStringLiteral("ann@example.com"));
    cloud->setCloudFileRevision(QStringLiteral("r1"));
    cloud->setLocalFileRevision(QStringLiteral("l1"));
    cloud->reset();
    EXPECT_EQ(folderDriver(*cloud).resetCount(), 1);
    // The default of -1 tells a stored 0 from a missing key: the state must be written as signed
    // out, not merely removed.
    EXPECT_EQ(m_owner.config().intValueForKey(QStringLiteral("cloud_state"), -1), 0);
    // Looks for the keys themselves, since a value that was only emptied would still be listed.
    for (const char *key : {"cloud_user_name", "cloud_user_email", "cloud_file_revision", "local_file_revision"})
        EXPECT_FALSE(m_owner.config().allKeys().contains(QString::fromUtf8(key))) << key;
}

TEST_F(CloudTest, StateTexts) {
    const struct {
        QString kind;
        qint64 state;
        std::optional<QString> name;
        std::optional<QString> email;
        QString text;
    } cases[] = {
        {QStringLiteral("icloud"), 1, QStringLiteral("Ann"), QStringLiteral("ann@example.com"),
         QStringLiteral("Ann (ann@example.com)")},
        {QStringLiteral("icloud"), 1, std::nullopt, QStringLiteral("ann@example.com"),
         QStringLiteral("ann@example.com")},
        {QStringLiteral("icloud"), 1, QStringLiteral("Ann"), QStringLiteral(""), QStringLiteral("Ann")},
        {QStringLiteral("icloud"), 1, std::nullopt, std::nullopt,
         Strings::localized(QStringLiteral("authenticated_state"))},
        {QStringLiteral("icloud"), 0, QStringLiteral("Ann"), std::nullopt,
         Strings::localized(QStringLiteral("not_authenticated_state"))},
        {QStringLiteral("icloud"), 2, QStringLiteral("Ann"), std::nullopt,
         Strings::localized(QStringLiteral("authentication_error"))},
        {QStringLiteral("webdav"), 0, std::nullopt, std::nullopt,
         Strings::localized(QStringLiteral("not_configured_state"))},
        {QStringLiteral("webdav"), 1, QStringLiteral("Ann"), std::nullopt, QStringLiteral("Ann")},
        {QStringLiteral("none"), 1, QStringLiteral("Ann"), std::nullopt,
         Strings::localized(QStringLiteral("sync_disabled_state"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.kind + QLatin1Char(' ') + c.text).toStdString());
        auto cloud = makeCloud(c.kind, c.state);
        cloud->setUserName(c.name);
        cloud->setUserEmail(c.email);
        EXPECT_EQ(cloud->stateText(), c.text);
    }
    EXPECT_EQ(makeCloud(QStringLiteral("icloud"), 2)->stateColor(), Cloud::StateColor::SystemRed);
    // The none kind has nothing to sign in to, so even the error state does not turn its text red.
    EXPECT_EQ(makeCloud(QStringLiteral("none"), 2)->stateColor(), Cloud::StateColor::ControlText);
}

// The title names the chosen folder while the account is signed in, and the root folder counts as
// the choice until a setting says otherwise.
TEST_F(CloudTest, GoogleDriveInvitesToLeaveTheRootFolderOnce) {
    auto cloud = makeCloud(QStringLiteral("gdrive"));
    EXPECT_TRUE(cloud->canReauthenticate());
    EXPECT_EQ(cloud->title(), Strings::localized(QStringLiteral("gdrive_cloud")) + QStringLiteral(": ") +
                                  Strings::localized(QStringLiteral("root_folder_setting")));
    EXPECT_TRUE(cloud->shouldSwitch());
    // Asking uses the warning up: the first call answers true and the second false. shouldSwitch
    // can be asked repeatedly and stays true until ignoreSwitch.
    EXPECT_TRUE(cloud->shouldWarnSwitch());
    EXPECT_FALSE(cloud->shouldWarnSwitch());
    cloud->ignoreSwitch();
    EXPECT_FALSE(cloud->shouldSwitch());

    // The value comes first and the key second. The same account object shows the new title right
    // away, so the setting is read when the title is asked for.
    m_owner.config().setStringValue(QStringLiteral("app_folder"), QStringLiteral("gdrive_location"));
    EXPECT_EQ(cloud->title(), Strings::localized(QStringLiteral("gdrive_cloud")) + QStringLiteral(": ") +
                                  Strings::localized(QStringLiteral("app_folder_setting")));
    // Signed out, the title falls back to the bare name without a folder.
    cloud->setState(Cloud::NotAuthenticated);
    EXPECT_EQ(cloud->title(), Strings::localized(QStringLiteral("gdrive_cloud")));
}

TEST_F(CloudTest, ICloudWarnsOnlyForExtraDatabasesOutsideRestore) {
    // The owner without a database name plays the main database, while m_owner, which has one,
    // plays the extra. The braces matter: with parentheses this line would declare a function.
    TestCloudOwner mainDatabase{QString()};
    auto main = makeCloud(QStringLiteral("icloud"), 1, &mainDatabase);
    auto extra = makeCloud(QStringLiteral("icloud"), 1);
    EXPECT_FALSE(main->warningForRestoreMode(false).has_value());
    EXPECT_EQ(extra->warningForRestoreMode(false), Strings::localized(QStringLiteral("icloud_extra_database_warning")));
    EXPECT_FALSE(extra->warningForRestoreMode(true).has_value());
}

// The state and the account name are stored under keys that begin with the kind, whereas the file
// revision has a key without it.
TEST_F(CloudTest, MigrationCopiesTheApplicationWideAccountSettings) {
    // These defaults are shared by the whole process, unlike the owner's configuration, which
    // belongs to the fixture.
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setInteger(QStringLiteral("webdav_state"), 1);
    defaults.setObject(QStringLiteral("webdav_account_name"), QStringLiteral("Ann"));
    defaults.setObject(QStringLiteral("cloud_file_revision"), QStringLiteral("r7"));
    // Called directly because makeCloud would write a state into the configuration and pass false.
    // The state of 1 below can therefore come only from the defaults.
    auto cloud = CloudFactory::cloudForName(QStringLiteral("webdav"), &m_owner, true);
    EXPECT_EQ(cloud->state(), 1);
    EXPECT_EQ(cloud->userName(), QStringLiteral("Ann"));
    // No email was stored in the defaults, and the copy must not invent an empty one.
    EXPECT_FALSE(cloud->userEmail().has_value());
    EXPECT_EQ(cloud->cloudFileRevision(), QStringLiteral("r7"));
    // The settings are copied, not moved.
    EXPECT_TRUE(defaults.hasStoredObject(QStringLiteral("webdav_state")));
    // Removed by hand, since the shared defaults outlive this test and could change the outcome of
    // a later one.
    for (const char *key : {"webdav_state", "webdav_account_name", "cloud_file_revision"})
        defaults.removeObject(QString::fromUtf8(key));
}
