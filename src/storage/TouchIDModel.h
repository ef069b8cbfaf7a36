#pragma once

#include "platform/Error.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class BiometricAuth;
class LocalModel;
class QObject;

// Opens a database with a biometric check instead of its typed master password: on success it hands
// back the password of the loaded database model, or else the one in the keychain. Whether the
// settings allow biometrics and whether the password is required instead are the callers' checks.
// Main thread; the handler always runs on the main queue, 100 ms after the sensor's reply.
class TouchIDModel {
public:
    using Handler = std::function<void(const std::optional<QString> &password, const std::optional<Error> &error)>;

    static TouchIDModel &instance();

    static bool isAvailable();
    // False when the setting is off or biometrics are unavailable; else true for a loaded database
    // and, for an unloaded one, when the keychain holds its password.
    static bool canAuthenticateDatabase(const LocalModel &database, bool setting);
    // Whether a failed authentication is worth an alert (not a cancel or a fallback to the password).
    static bool isErrorShown(const Error &error);

    bool isAuthenticating() const { return m_context != nullptr; }
    // Starts one authentication; while one is in progress it does nothing and never calls the
    // handler. The window is not used.
    void authenticateDatabase(const std::shared_ptr<LocalModel> &database, QObject *window, Handler handler);
    // Cancels the authentication in progress; its handler still runs, with no password.
    void cancelAuthentication();

private:
    TouchIDModel() = default;

    std::shared_ptr<BiometricAuth> m_context;
};
