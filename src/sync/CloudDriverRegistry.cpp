#include "sync/CloudDriverRegistry.h"

#include "sync/CloudDriver.h"

#include <QHash>
#include <mutex>

namespace {
std::mutex registryMutex;

QHash<QString, CloudDriverRegistry::Factory> &factories() {
    static QHash<QString, CloudDriverRegistry::Factory> table;
    return table;
}
} // namespace

void CloudDriverRegistry::registerDriver(const QString &kindName, Factory factory) {
    std::lock_guard lock(registryMutex);
    factories().insert(kindName, std::move(factory));
}

void CloudDriverRegistry::unregisterDriver(const QString &kindName) {
    std::lock_guard lock(registryMutex);
    factories().remove(kindName);
}

bool CloudDriverRegistry::hasDriver(const QString &kindName) {
    std::lock_guard lock(registryMutex);
    return factories().contains(kindName);
}

std::unique_ptr<CloudDriver> CloudDriverRegistry::createDriver(const QString &kindName, Cloud &cloud) {
    Factory factory;
    {
        std::lock_guard lock(registryMutex);
        factory = factories().value(kindName);
    }
    // The factory runs outside the lock: a driver may look the registry up while it is built.
    return factory ? factory(cloud) : nullptr;
}
