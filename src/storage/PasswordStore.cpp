/*
 * Reads, writes and removes one keychain item per database, addressed by serviceForDatabaseName()
 * and a fixed account. Each keychain result goes through handleStatus(), which turns it into a
 * bool and logs real failures, so no error reaches the callers. Saving and erasing both look the
 * item up first. No password is cached here: every call asks the keychain again.
 */
#include "storage/PasswordStore.h"

#include "platform/KeychainStore.h"
#include "platform/NeverDestroyed.h"
#include "storage/StorageConstants.h"

#include <QDebug>
#include <QStringDecoder>

namespace {

// Writes the console line for a failed keychain call; the message never holds the secret. A lookup
// that finds no item has not failed: most databases have none, so it stays quiet.
bool handleStatus(const KeychainStore::Result &result, const char *spot, bool lookup = false) {
    if (result.isSuccess())
        return true;
    if (lookup && result.status == KeychainStore::Status::NotFound)
        return false;
    qWarning().noquote() << QStringLiteral("%1: %2").arg(QLatin1String(spot), result.message);
    return false;
}

} // namespace

PasswordStore &PasswordStore::instance() {
    static NeverDestroyed<PasswordStore> store([] { return PasswordStore(); });
    return *store;
}

QString PasswordStore::serviceForDatabaseName(const QString &databaseName) {
    return Storage::keychainServicePrefix + databaseName;
}

void PasswordStore::savePassword(const QString &password, const QString &databaseName) {
    const std::shared_ptr<KeychainStore> keychain = KeychainStore::shared();
    const QString service = serviceForDatabaseName(databaseName);
    // The lookup only picks the wording for the log: the write runs either way, even when the read
    // failed.
    const bool exists = handleStatus(keychain->read(service, Storage::keychainAccount), "Find password", true);
    handleStatus(keychain->write(service, Storage::keychainAccount, password.toUtf8()),
                 exists ? "Modify password" : "Add password");
}

std::optional<QString> PasswordStore::loadPasswordForDatabaseName(const QString &databaseName) {
    const KeychainStore::Result result =
        KeychainStore::shared()->read(serviceForDatabaseName(databaseName), Storage::keychainAccount);
    if (!handleStatus(result, "Load password", true))
        return std::nullopt;
    // Stateless makes a sequence cut off at the end of the data an error instead of a state kept
    // for a next call. The assignment to QString below runs the conversion, so hasError() has to
    // come after it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString password = decoder.decode(result.data);
    if (decoder.hasError())
        return std::nullopt;
    return password;
}

bool PasswordStore::hasPasswordForDatabaseName(const QString &databaseName) {
    const std::optional<QString> password = loadPasswordForDatabaseName(databaseName);
    return password && !password->isEmpty();
}

void PasswordStore::eraseDataForDatabaseName(const QString &databaseName) {
    const std::shared_ptr<KeychainStore> keychain = KeychainStore::shared();
    const QString service = serviceForDatabaseName(databaseName);
    // A missing item ends the erase quietly, so erasing twice does not log a failed delete.
    if (!handleStatus(keychain->read(service, Storage::keychainAccount), "Find password", true))
        return;
    handleStatus(keychain->remove(service, Storage::keychainAccount), "Delete password");
}
