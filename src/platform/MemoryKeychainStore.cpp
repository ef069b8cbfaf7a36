/*
 * Keeps secrets in a hash keyed by the pair of service and account, holding the mutex for the
 * whole of each call, so calls from several threads take turns.
 */
#include "platform/MemoryKeychainStore.h"

namespace {
KeychainStore::Result notFound() {
    return {
        KeychainStore::Status::NotFound, QStringLiteral("The specified item could not be found in the keychain."), {}};
}
} // namespace

KeychainStore::Result MemoryKeychainStore::read(const QString &service, const QString &account) {
    std::lock_guard lock(m_mutex);
    const auto found = m_items.constFind({service, account});
    if (found == m_items.constEnd())
        return notFound();
    return {Status::Success, {}, *found};
}

KeychainStore::Result MemoryKeychainStore::write(const QString &service, const QString &account,
                                                 const QByteArray &data) {
    std::lock_guard lock(m_mutex);
    // insert replaces the value of an existing key, so one pair never has two items.
    m_items.insert({service, account}, data);
    return {Status::Success, {}, {}};
}

KeychainStore::Result MemoryKeychainStore::remove(const QString &service, const QString &account) {
    std::lock_guard lock(m_mutex);
    // remove reports whether an entry went, which tells a missing item from a deleted one.
    if (!m_items.remove({service, account}))
        return notFound();
    return {Status::Success, {}, {}};
}

int MemoryKeychainStore::count() const {
    std::lock_guard lock(m_mutex);
    return int(m_items.size());
}
