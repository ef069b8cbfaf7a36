#include "platform/KeychainStore.h"

#include "platform/MemoryKeychainStore.h"

#include <mutex>

Seam<std::shared_ptr<KeychainStore>> KeychainStore::sharedSeam("keychain store");

namespace {
std::mutex keychainStoreMutex;
} // namespace

std::shared_ptr<KeychainStore> KeychainStore::shared() {
    if (sharedSeam.isPlugged())
        return sharedSeam.get();
    // One in-memory store for the whole run of a tool or test that plugs none.
    std::lock_guard lock(keychainStoreMutex);
    static const std::shared_ptr<KeychainStore> memory = std::make_shared<MemoryKeychainStore>();
    return memory;
}
