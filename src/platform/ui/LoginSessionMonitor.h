#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Tells when the user's login session becomes active or inactive: another user's session took the
// seat (fast user switching) or the seat came back. It follows the session of this process in
// systemd-logind ("Active" of org.freedesktop.login1.Session on the system bus). Without logind it
// stays silent. Main thread.
class LoginSessionMonitor : public QObject {
    Q_OBJECT
public:
    explicit LoginSessionMonitor(QObject *parent = nullptr);
    // Another bus, service and session object: tests play logind on a private bus.
    LoginSessionMonitor(const QDBusConnection &bus, const QString &service, const QString &sessionPath,
                        QObject *parent = nullptr);

    bool isWatching() const { return m_watching; }
    const QString &sessionPath() const { return m_sessionPath; }

Q_SIGNALS:
    void sessionDidBecomeActive();
    void sessionDidResignActive();

private Q_SLOTS:
    void propertiesChanged(const QString &interfaceName, const QVariantMap &changed, const QStringList &invalidated);

private:
    void watch();
    void activeDidChange(bool active);
    bool readActive() const;

    QDBusConnection m_bus;
    QString m_service;
    QString m_sessionPath;
    bool m_watching = false;
    bool m_active = true;
};
