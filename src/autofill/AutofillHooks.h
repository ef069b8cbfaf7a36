#pragma once

#include "autofill/AFAccount.h"

#include <QList>
#include <QString>
#include <functional>

// What the autofill service asks of the application's window layer. The application installs these
// at start-up (bringing itself forward and dropping a request while another autofill window is up);
// without them the service opens no window and such requests are dropped.
struct AutofillHooks {
    // Opens the authorization window, whose close reports through
    // AutofillHandler::setAuthorizationResult; false when the request was dropped (another autofill
    // window is up), which the waiting client then learns as a refusal.
    std::function<bool()> authorize;
    // Opens the save-password window for a submitted login.
    std::function<void(const QString &host, const QString &href, const AFAccount &account,
                       const QList<AFAccount> &outdated)>
        savePassword;
    // Opens the change-password window for a submitted password change.
    std::function<void(const QString &host, const QString &password, const QList<AFAccount> &accounts)> changePassword;
};
