#pragma once

#include "platform/Error.h"

#include <QString>
#include <functional>
#include <memory>

// One biometric owner authentication (a fingerprint or face check of the person at the machine).
// A new one is made for each check. There is no biometric service on Linux: the default reports
// itself unavailable and refuses every evaluation. Tests install a fake through setFactory().
class BiometricAuth {
public:
    // Called once per evaluation, on a thread of the implementation's choosing.
    using Reply = std::function<void(bool success, const Error &error)>;

    virtual ~BiometricAuth();

    // Whether biometric owner authentication can be used now. An error is set only when the check
    // itself failed; plain absence of a sensor sets none.
    virtual bool canEvaluatePolicy(Error *error);
    // Asks the owner to authenticate, showing the reason. The reply always comes, also after
    // invalidate() (then as a failure).
    virtual void evaluatePolicy(const QString &reason, Reply reply);
    // Cancels an evaluation in progress.
    virtual void invalidate();

    // A new authentication from the installed factory.
    static std::shared_ptr<BiometricAuth> create();
    // An empty function restores the default (unavailable) implementation. Any thread.
    static void setFactory(std::function<std::shared_ptr<BiometricAuth>()> factory);

    static inline const QString errorDomain = QStringLiteral("biometric_error");
};
