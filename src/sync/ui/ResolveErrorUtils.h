#pragma once

#include "platform/Seam.h"

#include <QString>
#include <functional>
#include <memory>

class DatabaseModel;
class QWidget;

// Settles a database's synchronisation problem with the user: picks the one question that fits the
// database's state (never signed in, a pending folder switch, or the stored error) and asks it as an
// alert on the controller's window; the answers lead to a new synchronisation, a new sign-in, a
// change of kind or the passwords-mismatch sheet. Keeps nothing. Main thread.
class ResolveErrorUtils {
public:
    // Copies a text without clearing it later: the application's clipboard, plugged in at start-up.
    using TextCopier = std::function<void(const QString &text)>;
    static Seam<TextCopier> textCopierSeam;

    static void resolveError(const std::shared_ptr<DatabaseModel> &model, QWidget *controller);
    static void resolveNotAuthenticated(const std::shared_ptr<DatabaseModel> &model, QWidget *controller);
    static void resolveSwitch(const std::shared_ptr<DatabaseModel> &model, QWidget *controller);
    static void resolveUnknownError(const std::shared_ptr<DatabaseModel> &model, QWidget *controller);
    static void resolveAuthenticationError(const std::shared_ptr<DatabaseModel> &model, QWidget *controller);
    static void resolvePasswordsMismatchError(const std::shared_ptr<DatabaseModel> &model, QWidget *controller);
    static void makeSwitch(const std::shared_ptr<DatabaseModel> &model, QWidget *controller);
    static void showMoreInfo(const std::shared_ptr<DatabaseModel> &model, QWidget *controller);
    static void repairSyncError(const std::shared_ptr<DatabaseModel> &model, QWidget *controller);
    // From the cloud configuration pane: a sign-in (or re-sign-in) from the pane itself; from any
    // other controller: the configuration sheet.
    static void configureCloud(const std::shared_ptr<DatabaseModel> &model, QWidget *controller);

    // The error text as the more-information alert shows it: 256 characters and "..." at most.
    static QString shortenedErrorText(const QString &text);
};
