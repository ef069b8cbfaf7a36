#include "platform/KeychainStore.h"

#include "platform/MemoryKeychainStore.h"

#include <mutex>

namespace {
std::mutex sharedMutex;
std::shared_ptr<KeychainStore> sharedStore;
} // namespace

std::shared_ptr<KeychainStore> KeychainStore::shared() {
    std::lock_guard lock(sharedMutex);
    if (!sharedStore)
        sharedStore = std::make_shared<MemoryKeychainStore>();
    return sharedStore;
}

void KeychainStore::setShared(std::shared_ptr<KeychainStore> store) {
    std::lock_guard lock(sharedMutex);
    sharedStore = std::move(store);
}
