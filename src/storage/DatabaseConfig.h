#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The JSON side file of one database ("Kestrova<name>.cfg" beside its database file): settings
// and bookkeeping of that database as a key/value table. Every setter rewrites the whole file
// atomically (mode 0600). Members nobody knows are kept. A missing or malformed file reads as
// the empty object; a value of the wrong kind reads as the getter's default. Never holds secrets.
//
// Thread-safe: the main thread and the database's task queue both read and write it.
class DatabaseConfig {
public:
    explicit DatabaseConfig(const QString &databaseName);
    ~DatabaseConfig();

    QString fileName() const;
    QString databaseName() const;

    // Numbers (booleans count as 0 and 1) read as signed 64-bit integers.
    qint64 intValueForKey(const QString &key, qint64 defaultValue = 0) const;
    qint64 longValueForKey(const QString &key, qint64 defaultValue = 0) const;
    // Numbers read as booleans; non-zero is true.
    bool boolValueForKey(const QString &key, bool defaultValue = false) const;
    std::optional<QString> stringValueForKey(const QString &key,
                                             const std::optional<QString> &defaultValue = std::nullopt) const;
    // Milliseconds since 1970; 0 or absent is no date.
    std::optional<QDateTime> dateValueForKey(const QString &key) const;

    void setIntValue(qint64 value, const QString &key);
    void setLongValue(qint64 value, const QString &key);
    void setBoolValue(bool value, const QString &key);
    // No value removes the key.
    void setStringValue(const std::optional<QString> &value, const QString &key);
    void setDateValue(const std::optional<QDateTime> &value, const QString &key);
    void removeValueForKey(const QString &key);

    QStringList allKeys() const;
    // Empties the table and writes the empty object.
    void reset();
    // Deletes the file and empties the table without writing.
    void deleteConfig();
    // Moves the file to the new database's name; the new name is used from now on even if the move failed.
    void renameConfig(const QString &newDatabaseName);
    void loadConfig();
    void saveConfig();

private:
    using Json = nlohmann::ordered_json;

    std::optional<Json> valueForKey(const QString &key) const;
    // Edits the table and writes the file: serialised under the table lock, written outside it.
    void change(const std::function<void(Json &)> &edit);
    std::string serialiseLocked() const;
    // Each serialisation carries its place in order (sequence); see writeFile.
    void writeFile(const std::string &text, quint64 sequence);

    mutable std::mutex m_mutex; // guards m_fileName, m_root and m_nextSequence
    QString m_fileName;
    std::unique_ptr<Json> m_root; // never null; behind a pointer so this header needs no JSON definitions
    quint64 m_nextSequence = 0;

    // Orders file writes. When both locks are needed it is taken first; m_mutex is never held while
    // waiting for it.
    std::mutex m_writeMutex;
    quint64 m_writtenSequence = 0;
};
