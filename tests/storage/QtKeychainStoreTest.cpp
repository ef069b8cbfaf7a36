/*
 * Runs one test in two processes to exercise QtKeychainStore against a working Secret Service. The
 * outer run prepares temporary folders and an environment, starts a private D-Bus session that
 * unlocks a keyring daemon, and launches this same program in it with a filter for this one test.
 * An environment variable tells the inner run to do the keychain round trip instead of starting
 * another session. The outer run then judges the inner one by its exit code and its printed gtest
 * summary.
 */
#include "platform/QtKeychainStore.h"
#include "platform/KeychainStore.h"
#include "storage/PasswordStore.h"
#include "support/EnumPrinters.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

// The real keychain: the test starts itself again inside a private D-Bus session with its own
// gnome-keyring (secrets component only, unlocked with a password on standard input, its files in a
// temporary folder), where the second run talks to it through QtKeychainStore.

namespace {

// Set for the inner run alone. Without it the inner run would start a session of its own, and so
// on without end.
const char *const sessionMarker = "KESTROVA_KEYRING_SESSION";
// Bounds the whole inner run, including the start of the bus and the daemon.
constexpr int sessionTimeoutMs = 90000;

QString service() {
    return QStringLiteral("KestrovaKeychainTest");
}

// Returns void because the ASSERT macros need that. A failed ASSERT leaves just this function,
// which is enough as the caller returns right after it.
void roundTripInsideTheSession() {
    QtKeychainStore store(20000);
    const QString account = QStringLiteral("password");

    // The keyring lives in a fresh folder, so the first read must report NotFound, which is
    // distinct from a keychain that cannot be reached.
    KeychainStore::Result result = store.read(service(), account);
    ASSERT_EQ(result.status, KeychainStore::Status::NotFound) << result.message.toStdString();

    result = store.write(service(), account, QByteArray("first \xc3\xa4"));
    ASSERT_TRUE(result.isSuccess()) << result.message.toStdString();
    // A second write to the same service and account must replace the item, so the read below may
    // not see "first".
    result = store.write(service(), account, QByteArray("second \xe2\x82\xac"));
    ASSERT_TRUE(result.isSuccess()) << result.message.toStdString();
    result = store.read(service(), account);
    ASSERT_TRUE(result.isSuccess()) << result.message.toStdString();
    EXPECT_EQ(result.data, QByteArray("second \xe2\x82\xac"));

    // The item is in the session's Secret Service, not anywhere else.
    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"), service()});
    // This check is optional: when secret-tool cannot be started, waitForFinished returns false
    // and nothing is expected.
    if (lookup.waitForFinished(20000) && lookup.exitStatus() == QProcess::NormalExit) {
        EXPECT_TRUE(lookup.readAllStandardOutput().contains("KestrovaKeychainTest"));
    }

    // From a task thread: the job runs on the main thread while the caller waits.
    KeychainStore::Result fromThread;
    bool done = false;
    std::thread worker([&] {
        fromThread = store.read(service(), account);
        done = true;
    });
    // Waits here before joining, because a join would block the main thread that the worker's read
    // depends on.
    EXPECT_TRUE(waitUntil([&] { return done; }, 30000));
    worker.join();
    EXPECT_TRUE(fromThread.isSuccess()) << fromThread.message.toStdString();
    EXPECT_EQ(fromThread.data, QByteArray("second \xe2\x82\xac"));

    result = store.remove(service(), account);
    EXPECT_TRUE(result.isSuccess()) << result.message.toStdString();
    EXPECT_EQ(store.read(service(), account).status, KeychainStore::Status::NotFound);

    // The master-password store over the real keychain.
    KeychainStore::sharedSeam.plug(std::make_shared<QtKeychainStore>(20000));
    PasswordStore &passwords = PasswordStore::instance();
    const QString password = QString::fromUtf8("p\xc3\xa4ss \xf0\x9f\x94\x91");
    passwords.savePassword(password, QStringLiteral("KeychainTest"));
    EXPECT_EQ(passwords.loadPasswordForDatabaseName(QStringLiteral("KeychainTest")), password);
    passwords.eraseDataForDatabaseName(QStringLiteral("KeychainTest"));
    EXPECT_FALSE(passwords.hasPasswordForDatabaseName(QStringLiteral("KeychainTest")));
    // The seam is shared by the whole process, so the keychain is unplugged before the function
    // ends.
    KeychainStore::sharedSeam.plug(nullptr);
}

} // namespace

TEST(QtKeychainStore, RoundTripThroughARealKeyringInAPrivateSession) {
    if (qEnvironmentVariableIsSet(sessionMarker)) {
        roundTripInsideTheSession();
        return;
    }
    const QString dbusRunSession = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    const QString keyringDaemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    // Both tools are needed, the first for the private bus and the second for the keyring, so a
    // machine lacking either skips the test instead of failing it.
    if (dbusRunSession.isEmpty() || keyringDaemon.isEmpty())
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed (scripts/install-deps)";

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const char *sub : {"home", "data", "config", "runtime"})
        ASSERT_TRUE(QDir(root.path()).mkpath(QLatin1String(sub)));
    // The XDG base directory rules demand a runtime directory that its owner alone can access,
    // which is mode 0700.
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Drops the address of the user's own bus, so that nothing started below can reach the user's
    // keyring by it. dbus-run-session sets a new address for its child.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    environment.insert(QLatin1String(sessionMarker), QStringLiteral("1"));

    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    // Names exactly this test, so the inner run executes one test, which the last expectation
    // relies on.
    const QString filter =
        QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(info->test_suite_name()), QLatin1String(info->name()));
    // The daemon reads the unlock password from standard input and forks into the background; it
    // ends with the session bus.
    const QString script = QStringLiteral("printf %s kestrova-test | \"$KEYRING_DAEMON\" --unlock --components=secrets "
                                          ">/dev/null || exit 90; exec \"$@\"");
    // Passed through the environment so that the path needs no quoting inside the script. The
    // pipeline's status is the daemon's, so 90 means the daemon failed; otherwise exec replaces
    // the shell and the exit code is the test program's.
    environment.insert(QStringLiteral("KEYRING_DAEMON"), keyringDaemon);

    QProcess session;
    session.setProcessEnvironment(environment);
    // Its own process group, so that a hung session can be ended with everything it started.
    session.setChildProcessModifier([] { ::setsid(); });
    // The "sh" after the script becomes $0, which leaves the program path and the filter as "$@".
    session.start(dbusRunSession, {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                   QStringLiteral("sh"), QCoreApplication::applicationFilePath(), filter});
    ASSERT_TRUE(session.waitForStarted(10000)) << session.errorString().toStdString();
    const bool finished = session.waitForFinished(sessionTimeoutMs);
    // setsid made the child's process id its group id as well, so the negative id in the kill
    // reaches the bus, the daemon and the inner test together. The second wait collects the ended
    // process.
    if (!finished) {
        ::kill(-pid_t(session.processId()), SIGKILL);
        session.waitForFinished(5000);
    }
    const std::string output = (session.readAllStandardOutput() + session.readAllStandardError()).toStdString();
    ASSERT_TRUE(finished) << "the keyring session did not end within " << sessionTimeoutMs << " ms\n" << output;
    ASSERT_NE(session.exitCode(), 90) << "gnome-keyring-daemon did not start\n" << output;
    EXPECT_EQ(session.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(session.exitCode(), 0) << output;
    // Exit code 0 is not enough, because gtest also returns it when the test was skipped or the
    // filter matched nothing. In those cases the summary counts 0 passed tests.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
