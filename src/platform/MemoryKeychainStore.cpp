#include "platform/MemoryKeychainStore.h"

namespace {
KeychainStore::Result notFound() {
    return {
        KeychainStore::Status::NotFound, QStringLiteral("The specified item could not be found in the keychain."), {}};
}
} // namespace

KeychainStore::Result MemoryKeychainStore::read(const QString &service, const QString &account) {
    std::lock_guard lock(mutex_);
    const auto found = items_.constFind({service, account});
    if (found == items_.constEnd())
        return notFound();
    return {Status::Success, {}, *found};
}

KeychainStore::Result MemoryKeychainStore::write(const QString &service, const QString &account,
                                                 const QByteArray &data) {
    std::lock_guard lock(mutex_);
    items_.insert({service, account}, data);
    return {Status::Success, {}, {}};
}

KeychainStore::Result MemoryKeychainStore::remove(const QString &service, const QString &account) {
    std::lock_guard lock(mutex_);
    if (!items_.remove({service, account}))
        return notFound();
    return {Status::Success, {}, {}};
}

int MemoryKeychainStore::count() const {
    std::lock_guard lock(mutex_);
    return int(items_.size());
}
