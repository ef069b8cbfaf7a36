// The WebDAV driver's keychain items, apart from the driver's network code: a database model renames
// and erases them, and a process that never synchronises then loads no network library.
#include "sync/WebDavDriver.h"

#include "platform/KeychainStore.h"
#include "storage/StorageConstants.h"
#include "sync/SyncNames.h"

#include <QDebug>

namespace WebDavNames = SyncNames::WebDav;

// Folds a keychain result into yes or no. A missing item gives false without a warning, so a
// database that has no WebDAV password logs nothing; other failures are logged after the spot's
// name.
bool WebDavDriver::keychainCall(const KeychainStore::Result &result, const char *spot) {
    if (result.isSuccess() || result.status == KeychainStore::Status::NotFound)
        return result.isSuccess();
    qWarning().noquote() << QStringLiteral("%1: %2").arg(QLatin1String(spot), result.message);
    return false;
}

QString WebDavDriver::keychainServiceForDatabaseName(const QString &databaseName) {
    return Storage::keychainServicePrefix + databaseName;
}

// Moves the item by read, write and remove, because the service name contains the database name.
// Without a stored password it ends after the read.
void WebDavDriver::renamePassword(const QString &oldDatabaseName, const QString &newDatabaseName) {
    const std::shared_ptr<KeychainStore> keychain = KeychainStore::shared();
    const QString oldService = keychainServiceForDatabaseName(oldDatabaseName);
    const KeychainStore::Result stored = keychain->read(oldService, WebDavNames::keychainAccount);
    if (!keychainCall(stored, "Load webdav password"))
        return;
    // The old item goes only once the new one is stored, so a failed write leaves the password
    // under the old name.
    if (keychainCall(
            keychain->write(keychainServiceForDatabaseName(newDatabaseName), WebDavNames::keychainAccount, stored.data),
            "Save webdav password"))
        keychainCall(keychain->remove(oldService, WebDavNames::keychainAccount), "Remove webdav password");
}

// The outcome is not reported to the caller; erasing an absent password is quiet.
void WebDavDriver::erasePassword(const QString &databaseName) {
    keychainCall(
        KeychainStore::shared()->remove(keychainServiceForDatabaseName(databaseName), WebDavNames::keychainAccount),
        "Remove webdav password");
}
