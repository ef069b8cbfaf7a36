/*
 * Runs the window of the locked application: it builds the authorization view and receives its
 * verdict on a password as delegate calls. A valid password leads to login(), which unlocks the
 * window model and then informs the unlock model. A wrong one goes to the unlock model, whose
 * count decides whether the error sheet also offers deletion. From there eraseData() and
 * confirmEraseData() each ask again before anything is erased. The current controller is kept in a
 * guarded pointer that is emptied when its window closes.
 */
#include "shell/ui/LockWindowController.h"

#include "foundation/MiscUtils.h"
#include "foundation/SettingsModel.h"
#include "platform/DispatchQueue.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "platform/ui/CustomAlert.h"
#include "shell/ShellNames.h"
#include "shell/WindowModel.h"
#include "shell/ui/Outlet.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/EraseDataModel.h"
#include "storage/UnlockModel.h"
#include "sync/DatabaseModel.h"
#include "sync/EntryStateModel.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {
// QPointer turns null by itself when the controller is deleted, so a deleted one is not handed
// out.
QPointer<LockWindowController> &currentLockWindow() {
    static QPointer<LockWindowController> instance;
    return instance;
}

// One alert sheet leading to another: the second attaches only after the first has gone.
constexpr qint64 nextSheetDelayMs = 500;

// The cast gives null when the main source has no database model or one of another type; the error
// sheets are then titled with the application's name.
QString mainDisplayName() {
    const auto database = std::dynamic_pointer_cast<DatabaseModel>(DataSourceFactory::mainSource()->databaseModel());
    return database ? database->displayName() : MiscUtils::appName();
}
} // namespace

// Creates a controller on first use and again after the last one closed. Call current() where
// asking must not create one.
LockWindowController *LockWindowController::instance() {
    if (!currentLockWindow())
        currentLockWindow() = new LockWindowController;
    return currentLockWindow();
}

LockWindowController *LockWindowController::current() {
    return currentLockWindow();
}

LockWindowController::LockWindowController() = default;

LockWindowController::~LockWindowController() = default;

QWidget *LockWindowController::loadWindow() {
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("LockWindowController"));
    // Scripts and window rules tell the windows apart by role; their titles may be equal.
    w->setWindowRole(QStringLiteral("LockWindowController"));
    w->setWindowTitle(MiscUtils::appName());
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    // With an extra database as the default, the main window opens on it: load it first.
    const bool shouldLoadExtraDatabases = !EntryStateModel::isDefaultDatabase(QString());
    // Passing this makes the controller the view's delegate. The view lives inside w, so the
    // QPointer member turns null once the window is destroyed.
    m_contentController =
        new AuthorizationViewController(shouldLoadExtraDatabases, SettingsModel::instance().isTouchID(), this, w);
    layout->addWidget(m_contentController);
    if (UserDefaults::standard().boolForKey(ShellNames::Key::restoredBackupNotice)) {
        // A restored backup brings back the master password the database had when it was saved.
        auto *notice =
            Outlet::named(new QLabel(Strings::localized(QStringLiteral("restored_backup_password_notice")), w),
                          QStringLiteral("restoredBackupNotice"));
        notice->setWordWrap(true);
        notice->setAlignment(Qt::AlignHCenter);
        notice->setContentsMargins(12, 8, 12, 8);
        // Index 0 puts the notice above the authorization view, which is already in the layout.
        layout->insertWidget(0, notice);
    }
    // Each side is raised to its minimum separately: a hint of 300 x 500 gives 460 x 500.
    w->resize(w->sizeHint().expandedTo(QSize(460, 400)));
    return w;
}

void LockWindowController::showWindow() {
    RootWindowController::showWindow();
    if (m_contentController)
        m_contentController->focus();
}

void LockWindowController::authenticateWithTouchID() {
    if (!m_contentController || !m_contentController->shouldAuthenticateWithTouchID())
        return;
    // The call is queued, and the window may be gone before it runs; the guarded copy then makes
    // it do nothing.
    QPointer<AuthorizationViewController> content = m_contentController;
    DispatchQueue::main().async([content] {
        if (content)
            content->authenticateWithTouchID();
    });
}

void LockWindowController::windowWillClose() {
    if (m_contentController)
        m_contentController->windowWillClose();
    RootWindowController::windowWillClose();
    // Only the registered controller empties the pointer, so closing another instance does not
    // unregister it.
    if (currentLockWindow() == this)
        currentLockWindow() = nullptr;
    // Deletion waits for the event loop, because login() may still be running on this object when
    // the window closes.
    deleteLater();
}

void LockWindowController::validPasswordDidEnter() {
    login();
}

void LockWindowController::login() {
    // The locked state's exit closes this window.
    WindowModel::instance().unlock();
    // The window may already be closed here, so no member is used after unlock().
    UnlockModel::instance().applicationDidUnlock(true);
}

// The attempt is reported before showWrongPasswordError() reads the count. When the model returns
// true, no error sheet is shown.
void LockWindowController::wrongPasswordDidEnter() {
    if (!UnlockModel::instance().wrongPasswordDidAttempt())
        showWrongPasswordError();
}

void LockWindowController::showWrongPasswordError() {
    const qint64 attempts = UnlockModel::instance().wrongPasswordAttempts();
    const QString ok = Strings::localized(QStringLiteral("ok_button"));
    const QString wrong = Strings::localized(QStringLiteral("wrong_password_error"));
    // Attempts 1 and 2 get a plain message with OK; from attempt 3 on, the sheet below adds the
    // forgotten-password text and a delete button.
    if (attempts <= 2) {
        CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(mainDisplayName(), ok, QString(), QString(), wrong,
                                                                   CustomAlert::WarningStyle),
                                     window(), nullptr);
        return;
    }
    // Both texts go into one arg() call, so a "%2" inside the first text would not be replaced by
    // the second.
    const QString text =
        QStringLiteral("%1\n%2").arg(wrong, Strings::localized(QStringLiteral("forgot_password_message")));
    QPointer<LockWindowController> self(this);
    CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(mainDisplayName(), ok,
                                                               Strings::localized(QStringLiteral("delete_button")),
                                                               QString(), text, CustomAlert::WarningStyle),
                                 window(), [self](int answer) {
                                     // Delete is the second button here, whereas in the two sheets
                                     // that follow the first button goes ahead.
                                     if (answer != CustomAlert::secondButtonReturn)
                                         return;
                                     DispatchQueue::main().asyncAfter(nextSheetDelayMs, [self] {
                                         if (self)
                                             self->eraseData();
                                     });
                                 });
}

// First of two confirmations. It erases nothing itself: OK only leads on to confirmEraseData().
void LockWindowController::eraseData() {
    QPointer<LockWindowController> self(this);
    auto alert =
        CustomAlert::alertWithMessage(MiscUtils::appName(), Strings::localized(QStringLiteral("ok_button")),
                                      Strings::localized(QStringLiteral("cancel_button")), QString(),
                                      Strings::localized(QStringLiteral("erase_data_text")), CustomAlert::WarningStyle);
    // Erasing cannot be undone: Return and Escape both keep the data.
    alert->setSafeAnswer(CustomAlert::secondButtonReturn);
    CustomAlert::beginSheetModal(std::move(alert), window(), [self](int answer) {
        if (answer != CustomAlert::firstButtonReturn)
            return;
        // The pointer is tested when the delay ends, as the controller may have been deleted
        // during those 500 ms.
        DispatchQueue::main().asyncAfter(nextSheetDelayMs, [self] {
            if (self)
                self->confirmEraseData();
        });
    });
}

void LockWindowController::confirmEraseData() {
    auto alert = CustomAlert::alertWithMessage(
        MiscUtils::appName(), Strings::localized(QStringLiteral("delete_button")),
        Strings::localized(QStringLiteral("no_button")), QString(),
        Strings::localized(QStringLiteral("delete_all_data_query")), CustomAlert::WarningStyle);
    alert->setSafeAnswer(CustomAlert::secondButtonReturn);
    // Captures nothing: the erasing is done by a singleton, so it does not depend on this
    // controller. No delay is needed, as this handler opens no further sheet.
    CustomAlert::beginSheetModal(std::move(alert), window(), [](int answer) {
        if (answer == CustomAlert::firstButtonReturn)
            EraseDataModel::instance().eraseDataAsync(false);
    });
}
