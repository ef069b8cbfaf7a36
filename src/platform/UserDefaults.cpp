/*
 * Reads preferences from an INI file first and from an in-memory map of registered defaults
 * second. The typed getters convert what object() returns, so the order of the two layers is
 * decided there alone. One mutex guards both the QSettings object and the map; it is not
 * recursive, so a method that holds it must not call another that locks.
 */
#include "platform/UserDefaults.h"

#include <QFile>
#include <QStandardPaths>

UserDefaults &UserDefaults::standard() {
    static UserDefaults defaults(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                 QStringLiteral("/Kestrova/Kestrova.conf"));
    return defaults;
}

UserDefaults::UserDefaults(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

UserDefaults::~UserDefaults() = default;

void UserDefaults::registerDefaults(const QVariantMap &defaults) {
    std::lock_guard lock(m_mutex);
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariant UserDefaults::object(const QString &key) const {
    std::lock_guard lock(m_mutex);
    QVariant stored = m_settings->value(key);
    // A stored value wins even when it is false or 0: a stored false hides a registered true.
    if (stored.isValid())
        return stored;
    return m_registered.value(key);
}

bool UserDefaults::hasStoredObject(const QString &key) const {
    std::lock_guard lock(m_mutex);
    return m_settings->contains(key);
}

bool UserDefaults::boolForKey(const QString &key) const {
    return object(key).toBool();
}

qint64 UserDefaults::integerForKey(const QString &key) const {
    return object(key).toLongLong();
}

QString UserDefaults::stringForKey(const QString &key) const {
    return object(key).toString();
}

void UserDefaults::setObject(const QString &key, const QVariant &value) {
    std::lock_guard lock(m_mutex);
    // Removing the key, rather than storing an invalid value, keeps hasStoredObject() false for
    // it.
    if (!value.isValid())
        m_settings->remove(key);
    else
        m_settings->setValue(key, value);
}

void UserDefaults::removeObject(const QString &key) {
    std::lock_guard lock(m_mutex);
    m_settings->remove(key);
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(m_mutex);
    // QSettings writes through a temporary file and a rename, so a crash never leaves half a file.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        return false;
    // Limits the file to its owner, and does so after each successful sync because writing may
    // have replaced the file.
    QFile::setPermissions(m_settings->fileName(), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

QString UserDefaults::fileName() const {
    std::lock_guard lock(m_mutex);
    return m_settings->fileName();
}
