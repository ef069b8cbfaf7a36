#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <mutex>

// The application's per-user preferences: a QSettings file in $XDG_CONFIG_HOME/Kestrova, with a
// volatile layer of registered defaults that answers for keys nothing has stored. Registered
// defaults are never written to disk. Safe to use from any thread.
class UserDefaults {
public:
    // The application's preferences, $XDG_CONFIG_HOME/Kestrova/Kestrova.conf.
    static UserDefaults &standard();

    // Preferences kept in the given file (tests use a temporary one).
    explicit UserDefaults(const QString &filePath);
    ~UserDefaults();

    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // Adds to, or replaces in, the registered defaults.
    void registerDefaults(const QVariantMap &defaults);

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant object(const QString &key) const;
    // Whether a value is stored (registered defaults do not count).
    bool hasStoredObject(const QString &key) const;
    // A missing value reads as false, 0 or an empty string.
    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;

    // Stores the value; an invalid QVariant removes the stored one, so the registered default shows
    // again.
    void setObject(const QString &key, const QVariant &value);
    void setBool(const QString &key, bool value) { setObject(key, value); }
    void setInteger(const QString &key, qint64 value) { setObject(key, value); }
    void removeObject(const QString &key);

    // Writes pending changes to disk; false when the file could not be written.
    bool synchronize();

    QString fileName() const;

private:
    mutable std::mutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_registered;
};
