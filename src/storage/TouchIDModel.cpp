/*
 * Runs one biometric check at a time and turns its reply into a password or an error. m_context
 * marks the check in progress: authenticateDatabase sets it, and the delayed reply or
 * cancelAuthentication clears it, which lets the next check begin.
 */
#include "storage/TouchIDModel.h"

#include "platform/BiometricAuth.h"
#include "platform/DispatchQueue.h"
#include "platform/NeverDestroyed.h"
#include "platform/Strings.h"
#include "storage/LocalModel.h"
#include "storage/PasswordStore.h"

#include <QDebug>

namespace {
constexpr qint64 replyDelayMs = 100;
}

TouchIDModel &TouchIDModel::instance() {
    static NeverDestroyed<TouchIDModel> model([] { return TouchIDModel(); });
    return *model;
}

bool TouchIDModel::isAvailable() {
    Error error;
    const bool available = BiometricAuth::create()->canEvaluatePolicy(&error);
    if (!error.isNull())
        qWarning().noquote() << QStringLiteral("%1: %2").arg(QStringLiteral("Check for Touch ID"), error.description);
    return available;
}

bool TouchIDModel::canAuthenticateDatabase(const LocalModel &database, bool setting) {
    if (!setting || !isAvailable())
        return false;
    if (database.isLoaded())
        return true;
    return PasswordStore::instance().hasPasswordForDatabaseName(database.name());
}

void TouchIDModel::authenticateDatabase(const std::shared_ptr<LocalModel> &database, QObject *, Handler handler) {
    if (isAuthenticating())
        return;
    const std::shared_ptr<BiometricAuth> context = BiometricAuth::create();
    m_context = context;
    // The reply holds its own references to the database and the context, so both outlive a cancel
    // that drops m_context.
    context->evaluatePolicy(
        Strings::localized(QStringLiteral("to_login_prompt")),
        [this, database, context, handler = std::move(handler)](bool success, const Error &error) {
            DispatchQueue::main().asyncAfter(replyDelayMs, [this, database, context, handler, success, error] {
                std::optional<QString> password;
                // The loaded state is read after the delay, so a database that was unloaded during
                // the prompt falls back to the keychain.
                if (success && database) {
                    password = database->isLoaded()
                                   ? database->password()
                                   : PasswordStore::instance().loadPasswordForDatabaseName(database->name());
                }
                // Unless the check was cancelled, m_context is still set here, so calling
                // authenticateDatabase from inside the handler does nothing.
                if (handler)
                    handler(password, error.isNull() ? std::nullopt : std::optional<Error>(error));
                // A cancelled check that ends after a new one started leaves the new one alone.
                if (m_context == context)
                    m_context = nullptr;
            });
        });
}

void TouchIDModel::cancelAuthentication() {
    if (m_context)
        m_context->invalidate();
    m_context = nullptr;
}

bool TouchIDModel::isErrorShown(const Error &error) {
    // A code has meaning only within its domain, so the same number from elsewhere is not shown.
    if (error.domain != BiometricAuth::errorDomain)
        return false;
    return error.code == -1 || error.code == -6 || error.code == -7 || error.code == -8;
}
