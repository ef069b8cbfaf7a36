#pragma once

#include <QString>
#include <functional>
#include <memory>

class Cloud;
class CloudDriver;

// Which driver serves each cloud kind. Each provider driver registers a factory for its kind at
// start-up (tests register their own); a Cloud of that kind then creates its driver here. A kind
// without a registered driver gets none, and its account can neither sign in nor synchronise.
// Thread-safe.
class CloudDriverRegistry {
public:
    using Factory = std::function<std::unique_ptr<CloudDriver>(Cloud &cloud)>;

    // Replaces any factory registered for the kind.
    static void registerDriver(const QString &kindName, Factory factory);
    static void unregisterDriver(const QString &kindName);
    static bool hasDriver(const QString &kindName);
    // A new driver for the cloud, or none when nothing serves its kind.
    static std::unique_ptr<CloudDriver> createDriver(const QString &kindName, Cloud &cloud);
};
