// The login-session monitor over a private D-Bus daemon, with the test playing logind's session
// object: its "Active" changes become the session's two notifications, once per change.
#include "platform/ui/LoginSessionMonitor.h"
#include "support/TestEnvironment.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
// A missing daemon skips the test rather than failing it. With one, the test owns the daemon
// process and both ends of the conversation, so nothing depends on the machine's real login
// session.
TEST(LoginSessionMonitor, FollowsTheActiveStateOfItsSession) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed (scripts/install-deps)";
    QProcess bus;
    // --nofork keeps the daemon as the direct child of this process, so kill() at the end reaches
    // it. --print-address=1 writes the bus address to standard output, where the test reads it.
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return bus.canReadLine() || bus.waitForReadyRead(50); }));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();

    // Both connections go to the same private daemon, so signals really travel over the bus. Their
    // names are the handles that disconnectFromBus() takes at the end.
    QDBusConnection logind = QDBusConnection::connectToBus(address, QStringLiteral("fake-logind"));
    ASSERT_TRUE(logind.isConnected());
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.test.login1")));
    const QString path = QStringLiteral("/org/freedesktop/login1/session/_31");
    {
        // The inner block destroys the monitor before its named connection is dropped.
        QDBusConnection watcherBus = QDBusConnection::connectToBus(address, QStringLiteral("monitor"));
        LoginSessionMonitor monitor(watcherBus, QStringLiteral("org.test.login1"), path);
        ASSERT_TRUE(monitor.isWatching());
        QStringList seen;
        QObject::connect(&monitor, &LoginSessionMonitor::sessionDidBecomeActive,
                         [&] { seen.append(QStringLiteral("active")); });
        QObject::connect(&monitor, &LoginSessionMonitor::sessionDidResignActive,
                         [&] { seen.append(QStringLiteral("inactive")); });
        const auto announce = [&](const QString &interfaceName, bool active) {
            QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                             QStringLiteral("PropertiesChanged"));
            // The arguments of PropertiesChanged are the interface, the changed properties with
            // their values, and the names of invalidated properties, none here.
            signal << interfaceName << QVariantMap{{QStringLiteral("Active"), active}} << QStringList();
            logind.send(signal);
        };
        announce(QStringLiteral("org.freedesktop.login1.Session"), false);
        ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
        // The bus keeps one sender's messages in order, so this repeat is delivered before the
        // final change. Were it reported, the list would hold "inactive" twice.
        announce(QStringLiteral("org.freedesktop.login1.Session"), false);
        announce(QStringLiteral("org.freedesktop.login1.User"), true);
        announce(QStringLiteral("org.freedesktop.login1.Session"), true);
        // The wait accepts more than two entries, and the extra 50 ms lets late ones arrive, so a
        // surplus notification shows up in the comparison instead of as a timeout.
        ASSERT_TRUE(waitUntil([&] { return seen.size() >= 2; }));
        spinEventLoop(50);
        EXPECT_EQ(seen, QStringList({QStringLiteral("inactive"), QStringLiteral("active")}))
            << "an unchanged state and another interface's property tell nothing";
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("monitor"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
    bus.kill();
    bus.waitForFinished(3000);
}
} // namespace
