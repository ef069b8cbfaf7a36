/*
 * Provides the default authenticator, which fails each evaluation, and the factory slot that can
 * replace it.
 */
#include "platform/BiometricAuth.h"

#include "platform/DispatchQueue.h"

#include <mutex>

namespace {

std::mutex factoryMutex;
// Built on first use, so it is ready even for a call during static initialisation. Hold
// factoryMutex while using the reference.
std::function<std::shared_ptr<BiometricAuth>()> &factory() {
    static std::function<std::shared_ptr<BiometricAuth>()> function;
    return function;
}

} // namespace

BiometricAuth::~BiometricAuth() = default;

bool BiometricAuth::canEvaluatePolicy(Error *) {
    return false;
}

void BiometricAuth::evaluatePolicy(const QString &, Reply reply) {
    const Error error(errorDomain, 1, QStringLiteral("Biometric authentication is not available"));
    // Replies never arrive inside the call, as with a real sensor.
    DispatchQueue::main().async([reply = std::move(reply), error] { reply(false, error); });
}

void BiometricAuth::invalidate() {}

std::shared_ptr<BiometricAuth> BiometricAuth::create() {
    std::function<std::shared_ptr<BiometricAuth>()> make;
    {
        // Only the copy is made under the lock. A factory that itself calls setFactory() would
        // otherwise block on a mutex its own thread holds.
        std::lock_guard lock(factoryMutex);
        make = factory();
    }
    return make ? make() : std::make_shared<BiometricAuth>();
}

void BiometricAuth::setFactory(std::function<std::shared_ptr<BiometricAuth>()> function) {
    std::lock_guard lock(factoryMutex);
    factory() = std::move(function);
}
