#pragma once

#include <QString>
#include <functional>
#include <memory>

class Cloud;
class CloudDriver;

// Which driver serves each cloud kind. The composition root plugs a factory for every kind at
// start-up (tests plug their own); a Cloud of that kind then creates its driver here. A kind
// without a factory gets none, and its account can neither sign in nor synchronise; the root's
// check of its wiring fails while any kind the program offers has none. Thread-safe.
class CloudDriverRegistry {
public:
    using Factory = std::function<std::unique_ptr<CloudDriver>(Cloud &cloud)>;

    // Replaces any factory plugged for the kind; an empty one removes it.
    static void plug(const QString &kindName, Factory factory);
    // A factory that makes a driver of the class for the cloud.
    template <class Driver> static Factory factoryOf() {
        return [](Cloud &cloud) -> std::unique_ptr<CloudDriver> { return std::make_unique<Driver>(cloud); };
    }
    static bool hasDriver(const QString &kindName);
    // A new driver for the cloud, or none when nothing serves its kind.
    static std::unique_ptr<CloudDriver> createDriver(const QString &kindName, Cloud &cloud);
};
