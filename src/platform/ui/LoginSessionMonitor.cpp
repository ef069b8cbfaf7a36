/*
 * Turns property changes of one logind session object into two signals. Construction settles the
 * session path, subscribes to PropertiesChanged and then reads the present state, so that later
 * changes have a value to be compared with. Pushed values and values read again after an
 * invalidation both pass through activeDidChange, which drops repeats. The method calls on the bus
 * block the calling thread for at most busTimeoutMs each.
 */
#include "platform/ui/LoginSessionMonitor.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <unistd.h>

namespace {
const QString logind = QStringLiteral("org.freedesktop.login1");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int busTimeoutMs = 3000;

QString sessionOfThisProcess(const QDBusConnection &bus) {
    QDBusMessage call = QDBusMessage::createMethodCall(logind, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("GetSessionByPID"));
    // The D-Bus signature of GetSessionByPID wants an unsigned 32-bit number, so the signed pid is
    // cast.
    call << uint(::getpid());
    const QDBusReply<QDBusObjectPath> reply = bus.call(call, QDBus::Block, busTimeoutMs);
    // A process started outside a session (a service) follows the user's display session.
    return reply.isValid() ? reply.value().path() : QStringLiteral("/org/freedesktop/login1/session/auto");
}
} // namespace

LoginSessionMonitor::LoginSessionMonitor(QObject *parent)
    : QObject(parent), m_bus(QDBusConnection::systemBus()), m_service(logind) {
    // Without a system bus the path stays empty, nothing is watched and the state keeps its
    // initial value, active.
    if (m_bus.isConnected()) {
        m_sessionPath = sessionOfThisProcess(m_bus);
        watch();
    }
}

LoginSessionMonitor::LoginSessionMonitor(const QDBusConnection &bus, const QString &service, const QString &sessionPath,
                                         QObject *parent)
    : QObject(parent), m_bus(bus), m_service(service), m_sessionPath(sessionPath) {
    watch();
}

void LoginSessionMonitor::watch() {
    if (!m_bus.isConnected() || m_sessionPath.isEmpty())
        return;
    // Subscribing before reading means a change between the two steps still arrives. The slot is
    // looked up by this signature text, so its parameter types must be changed in both places.
    m_watching = m_bus.connect(m_service, m_sessionPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                               SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    // The first read sets the state silently: a monitor created in an inactive session emits
    // nothing until that session becomes active.
    if (m_watching)
        m_active = readActive();
}

bool LoginSessionMonitor::readActive() const {
    QDBusMessage call =
        QDBusMessage::createMethodCall(m_service, m_sessionPath, propertiesInterface, QStringLiteral("Get"));
    call << sessionInterface << QStringLiteral("Active");
    const QDBusReply<QDBusVariant> reply = m_bus.call(call, QDBus::Block, busTimeoutMs);
    // Unknown counts as active: the service must not stop for want of an answer.
    return !reply.isValid() || reply.value().variant().toBool();
}

void LoginSessionMonitor::propertiesChanged(const QString &interfaceName, const QVariantMap &changed,
                                            const QStringList &invalidated) {
    // PropertiesChanged covers all interfaces of the object and names the one concerned in its
    // first argument.
    if (interfaceName != sessionInterface)
        return;
    // A service may send the new value or merely announce that the old one is invalid; in the
    // second case it has to be fetched.
    if (changed.contains(QStringLiteral("Active")))
        activeDidChange(changed.value(QStringLiteral("Active")).toBool());
    else if (invalidated.contains(QStringLiteral("Active")))
        activeDidChange(readActive());
}

void LoginSessionMonitor::activeDidChange(bool active) {
    if (active == m_active)
        return;
    // Stored before the signal goes out, so a slot that leads back here meets the new state.
    m_active = active;
    if (active)
        Q_EMIT sessionDidBecomeActive();
    else
        Q_EMIT sessionDidResignActive();
}
