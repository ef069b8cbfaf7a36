/*
 * Keeps one mutex-guarded table from kind name to factory, filled through plug() and read by
 * createDriver() when a Cloud needs its driver. A static seam object reports the wiring complete
 * once the five kinds it lists have a factory.
 */
#include "sync/CloudDriverRegistry.h"

#include "platform/Seam.h"
#include "sync/CloudDriver.h"
#include "sync/SyncNames.h"

#include <QHash>
#include <mutex>

namespace {
std::mutex registryMutex;

// Built on first use, so a plug() from another file's static initialiser finds it ready. The
// reference itself is unguarded: hold registryMutex while using it.
QHash<QString, CloudDriverRegistry::Factory> &factories() {
    static QHash<QString, CloudDriverRegistry::Factory> table;
    return table;
}
// Plugged once every kind the program offers has its driver.
class EveryKindSeam final : public SeamBase {
public:
    EveryKindSeam() : SeamBase("cloud drivers", true) {}
    bool isPlugged() const override {
        for (const QString &kind : {SyncNames::Kind::dropbox, SyncNames::Kind::gdrive, SyncNames::Kind::msgraph,
                                    SyncNames::Kind::webdav, SyncNames::Kind::icloud}) {
            if (!CloudDriverRegistry::hasDriver(kind))
                return false;
        }
        return true;
    }
};
const EveryKindSeam everyKindSeam;
} // namespace

void CloudDriverRegistry::plug(const QString &kindName, Factory factory) {
    std::lock_guard lock(registryMutex);
    if (factory)
        factories().insert(kindName, std::move(factory));
    else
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
        // value() gives an empty function for an unknown kind, which becomes a null driver below.
        factory = factories().value(kindName);
    }
    // The factory runs outside the lock: a driver may look the registry up while it is built.
    return factory ? factory(cloud) : nullptr;
}
