#include "platform/KeychainStore.h"

#include "platform/MemoryKeychainStore.h"

#include <mutex>

namespace {
std::mutex keychainStoreMutex;
std::shared_ptr<KeychainStore> sharedKeychainStore;
} // namespace

std::shared_ptr<KeychainStore> KeychainStore::shared() {
    std::lock_guard lock(keychainStoreMutex);
    if (!sharedKeychainStore)
        sharedKeychainStore = std::make_shared<MemoryKeychainStore>();
    return sharedKeychainStore;
}

void KeychainStore::setShared(std::shared_ptr<KeychainStore> store) {
    std::lock_guard lock(keychainStoreMutex);
    sharedKeychainStore = std::move(store);
}
