#pragma once

#include <QString>
#include <optional>

// Keeps the master password of each unlocked database in the keychain (KeychainStore::shared()),
// so that a database can be opened again without typing it: service "Kestrova" + database name,
// account "password", data the password as UTF-8. The only code that touches these items.
//
// Failures go to the console as "<spot>: <message>" and are otherwise ignored; a missing password
// is the caller's cue to ask the user. Synchronous; callable from the main thread and task queues.
class PasswordStore {
public:
    static PasswordStore &instance();

    void savePassword(const QString &password, const QString &databaseName);
    // None when there is no item, the keychain refuses, or the data is not valid UTF-8.
    std::optional<QString> loadPasswordForDatabaseName(const QString &databaseName);
    // Whether a non-empty password is stored.
    bool hasPasswordForDatabaseName(const QString &databaseName);
    void eraseDataForDatabaseName(const QString &databaseName);

    static QString serviceForDatabaseName(const QString &databaseName);

private:
    PasswordStore() = default;
};
