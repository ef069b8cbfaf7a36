/*
 * Turns the sync state of a database into one question to the user and carries out the answer.
 * resolveError() picks the question, the resolve methods show it through ask(), and their handlers
 * start a synchronisation, show the error text or go on to configureCloud(), where the sign-in
 * paths meet. The alerts are asynchronous: a method returns while its alert is still open, and the
 * handler holds the model by shared pointer until the answer comes. Nothing is stored between
 * calls, so a later call judges the database's state afresh.
 */
#include "sync/ui/ResolveErrorUtils.h"

#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "sync/Cloud.h"
#include "sync/DatabaseModel.h"
#include "sync/SyncNames.h"
#include "sync/ui/ConfigureCloudSheetController.h"
#include "sync/ui/ConfigureCloudViewController.h"
#include "sync/ui/PasswordsMismatchSheetController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <mutex>

namespace {

constexpr int shownErrorLength = 256;

using StringsShorthand::text;

// A null controller gives a null window, so the alert or sheet is then shown without a parent.
QWidget *windowOf(QWidget *controller) {
    return controller ? controller->window() : nullptr;
}

// Runs the alert as a sheet of the controller's window; the answer goes to the handler while the
// controller is still there.
void ask(QWidget *controller, const QString &message, const QStringList &buttonKeys, const QString &informativeText,
         std::function<void(int)> handler) {
    // The position of a key decides the answer: the first key is reported as firstButtonReturn,
    // the second as secondButtonReturn and so on. Reordering a list means changing its handler
    // too.
    QStringList buttons;
    for (const QString &key : buttonKeys)
        buttons.append(text(key));
    // The handlers below capture the controller as a raw pointer and rely on this guard: once the
    // controller is deleted, the answer is dropped and the handler does not run. With a null
    // controller the guard is null from the start, so an answer counts only if a live controller
    // was passed.
    QPointer<QWidget> guard(controller);
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(message, buttons, informativeText, CustomAlert::WarningStyle),
        windowOf(controller), [guard, handler = std::move(handler)](int answer) {
            if (guard)
                handler(answer);
        });
}

} // namespace

Seam<ResolveErrorUtils::TextCopier> ResolveErrorUtils::textCopierSeam("copy of a sync error's text");

// The order of the tests is the priority of the questions. A database that never signed in is
// asked about that, whatever error is stored. A signed-in one with a pending switch and a stored
// WrongPassword gets the switch question, and the password sheet can follow only on a later call.
// Error codes not listed in the switch show nothing.
void ResolveErrorUtils::resolveError(const std::shared_ptr<DatabaseModel> &model, QWidget *controller) {
    if (!model)
        return;
    const std::shared_ptr<Cloud> cloud = model->cloud();
    if (!cloud || !cloud->wasAuthenticated()) {
        resolveNotAuthenticated(model, controller);
        return;
    }
    if (cloud->shouldSwitch()) {
        resolveSwitch(model, controller);
        return;
    }
    switch (model->lastSyncError()) {
    case SyncNames::ErrorCode::Transient:
        resolveUnknownError(model, controller);
        break;
    case SyncNames::ErrorCode::Authentication:
        resolveAuthenticationError(model, controller);
        break;
    case SyncNames::ErrorCode::WrongPassword:
        resolvePasswordsMismatchError(model, controller);
        break;
    default:
        break;
    }
}

void ResolveErrorUtils::resolveNotAuthenticated(const std::shared_ptr<DatabaseModel> &model, QWidget *controller) {
    ask(controller, model->displayName(), {QStringLiteral("ok_button"), QStringLiteral("cancel_button")},
        text(QStringLiteral("not_synchronizing_warning")), [model, controller](int answer) {
            if (answer == CustomAlert::firstButtonReturn)
                configureCloud(model, controller);
        });
}

void ResolveErrorUtils::resolveSwitch(const std::shared_ptr<DatabaseModel> &model, QWidget *controller) {
    // Captured for the handler too, so that Ignore acts on the same cloud whose message was shown,
    // even if the model has taken another one by the time the answer comes.
    const std::shared_ptr<Cloud> cloud = model->cloud();
    // Later is the second button and has no branch in the handler: the pending switch stays, and
    // the next resolveError() can ask again.
    ask(controller, text(QStringLiteral("warning_title")),
        {QStringLiteral("switch_button"), QStringLiteral("later_button"), QStringLiteral("ignore_button")},
        cloud ? cloud->switchMessage().value_or(QString()) : QString(), [model, controller, cloud](int answer) {
            if (answer == CustomAlert::firstButtonReturn)
                makeSwitch(model, controller);
            else if (answer == CustomAlert::thirdButtonReturn && cloud)
                cloud->ignoreSwitch();
        });
}

void ResolveErrorUtils::resolveAuthenticationError(const std::shared_ptr<DatabaseModel> &model, QWidget *controller) {
    ask(controller, model->displayName(),
        {QStringLiteral("resolve_button"), QStringLiteral("more_info_button"), QStringLiteral("cancel_button")},
        text(QStringLiteral("authentication_error_message")), [model, controller](int answer) {
            if (answer == CustomAlert::firstButtonReturn)
                configureCloud(model, controller);
            else if (answer == CustomAlert::secondButtonReturn)
                showMoreInfo(model, controller);
        });
}

// Try again starts a synchronisation directly, while Repair goes through one more alert before the
// kind is reset. Cancel is the fourth button and falls through the handler without effect.
void ResolveErrorUtils::resolveUnknownError(const std::shared_ptr<DatabaseModel> &model, QWidget *controller) {
    ask(controller, model->displayName(),
        {QStringLiteral("try_again_button"), QStringLiteral("repair_button"), QStringLiteral("more_info_button"),
         QStringLiteral("cancel_button")},
        text(QStringLiteral("sync_error_query")), [model, controller](int answer) {
            if (answer == CustomAlert::firstButtonReturn)
                model->syncDatabase();
            else if (answer == CustomAlert::secondButtonReturn)
                repairSyncError(model, controller);
            else if (answer == CustomAlert::thirdButtonReturn)
                showMoreInfo(model, controller);
        });
}

// Does not go through ask(), since the sheet puts its own questions and calls the model itself. It
// deletes itself on close, so the pointer is not kept.
void ResolveErrorUtils::resolvePasswordsMismatchError(const std::shared_ptr<DatabaseModel> &model,
                                                      QWidget *controller) {
    (new PasswordsMismatchSheetController(model, windowOf(controller)))->open();
}

// The reset comes first because configureCloud() reads wasAuthenticated() to choose between a
// sign-in and a re-sign-in, and it must see the state after the reset.
void ResolveErrorUtils::makeSwitch(const std::shared_ptr<DatabaseModel> &model, QWidget *controller) {
    if (const std::shared_ptr<Cloud> cloud = model->cloud())
        cloud->reset();
    configureCloud(model, controller);
}

// Exactly 256 characters pass unchanged; 300 become the first 256 plus three dots, 259 in total.
QString ResolveErrorUtils::shortenedErrorText(const QString &errorText) {
    return errorText.size() > shownErrorLength ? errorText.left(shownErrorLength) + QStringLiteral("...") : errorText;
}

// Only the alert shows the shortened text. The handler captures the full one, so copying a long
// error loses nothing.
void ResolveErrorUtils::showMoreInfo(const std::shared_ptr<DatabaseModel> &model, QWidget *controller) {
    const QString errorText = model->lastSyncErrorInfo().value_or(QString());
    ask(controller, text(QStringLiteral("error_title")),
        {QStringLiteral("copy_text_button"), QStringLiteral("cancel_button")}, shortenedErrorText(errorText),
        [errorText](int answer) {
            if (answer != CustomAlert::firstButtonReturn)
                return;
            // Read when the user answers, not when the alert opens. If no copier is plugged in,
            // the text goes to the Qt clipboard directly.
            const TextCopier copier = textCopierSeam.copy();
            if (copier)
                copier(errorText);
            else
                QGuiApplication::clipboard()->setText(errorText);
        });
}

void ResolveErrorUtils::repairSyncError(const std::shared_ptr<DatabaseModel> &model, QWidget *controller) {
    // Whatever the answer, the kind is reset and the configuration follows.
    ask(controller, model->displayName(), {QStringLiteral("ok_button")},
        text(QStringLiteral("reconfigure_cloud_sync_message")), [model, controller](int) {
            // The kind is cleared before configureCloud(), which asks the model for its cloud anew
            // and so does not work on the one that failed.
            model->setCloudWithName(SyncNames::Kind::none);
            configureCloud(model, controller);
        });
}

// Does nothing for a pane whose database has no cloud, or whose cloud has signed in before and
// cannot sign in again. The pane case returns early so that no configuration sheet opens on top of
// a pane that already shows the same settings.
void ResolveErrorUtils::configureCloud(const std::shared_ptr<DatabaseModel> &model, QWidget *controller) {
    if (auto *pane = qobject_cast<ConfigureCloudViewController *>(controller)) {
        const std::shared_ptr<Cloud> cloud = model->cloud();
        if (!cloud)
            return;
        if (!cloud->wasAuthenticated())
            cloud->authenticateFromController(pane);
        else if (cloud->canReauthenticate())
            cloud->reauthenticateFromController(pane);
        return;
    }
    ConfigureCloudSheetController::begin(model, windowOf(controller));
}
