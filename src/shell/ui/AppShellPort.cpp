/*
 * Carries out the state machine's window orders by forwarding them to the lock, setup and main
 * window objects, and its login and auto-lock notices to the models. The show methods clear
 * m_hidden and the hide-all method sets it, so the flag follows what the program last did with its
 * windows. Orders that need a window which may not exist test the pointer first and otherwise do
 * nothing.
 */
#include "shell/ui/AppShellPort.h"

#include "platform/UserDefaults.h"
#include "shell/LockModel.h"
#include "shell/ShellNames.h"
#include "shell/ui/LockWindowController.h"
#include "shell/ui/MainWindowPresenter.h"
#include "shell/ui/SetupWindowController.h"
#include "storage/TouchIDModel.h"
#include "sync/DatabaseManager.h"
#include "sync/EntryStateModel.h"

#include <QApplication>
#include <QWidget>

bool AppShellPort::mainDatabaseExists() {
    return DatabaseManager::mainDatabaseExists();
}

void AppShellPort::hideApplication() {
    m_hidden = true;
    // The controllers first, so that their open sheets end through Cancel.
    if (const MainWindowPresenter *main = MainWindowPresenter::plugged())
        main->hide();
    if (LockWindowController *lock = LockWindowController::current())
        lock->hideWindow();
    if (SetupWindowController *setup = SetupWindowController::current())
        setup->hideWindow();
    // Sweeps up the top-level windows that the three controllers above did not hide. Popups are
    // left out of the sweep.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !(widget->windowType() == Qt::Popup))
            widget->hide();
    }
}

void AppShellPort::activateApplication() {
    // Clears the flag and shows nothing; a window appears through one of the show methods.
    m_hidden = false;
}

void AppShellPort::showLockWindow() {
    m_hidden = false;
    LockWindowController::instance()->showWindow();
}

void AppShellPort::closeLockWindow() {
    // With no current lock window there is nothing to close, whereas showLockWindow() goes through
    // instance().
    if (LockWindowController *lock = LockWindowController::current())
        lock->close();
}

void AppShellPort::authenticateLockWindowWithTouchID() {
    LockWindowController::instance()->authenticateWithTouchID();
}

bool AppShellPort::isTouchIDAuthenticating() {
    return TouchIDModel::instance().isAuthenticating();
}

void AppShellPort::loginDidComplete() {
    UserDefaults::standard().removeObject(ShellNames::Key::restoredBackupNotice);
    EntryStateModel::instance().loginDidComplete();
}

bool AppShellPort::shouldAskQuestions() {
    return EntryStateModel::instance().shouldAskQuestions();
}

void AppShellPort::showMainWindow() {
    // Cleared even when no main window is plugged in.
    m_hidden = false;
    if (const MainWindowPresenter *main = MainWindowPresenter::plugged())
        main->show();
}

void AppShellPort::hideMainWindow() {
    if (const MainWindowPresenter *main = MainWindowPresenter::plugged())
        main->hide();
}

void AppShellPort::askQuestions() {
    if (const MainWindowPresenter *main = MainWindowPresenter::plugged())
        main->askQuestions();
}

void AppShellPort::showSetupWindow() {
    m_hidden = false;
    SetupWindowController::instance()->showWindow();
}

void AppShellPort::closeSetupWindow() {
    if (SetupWindowController *setup = SetupWindowController::current())
        setup->close();
}

void AppShellPort::autoLockDidBecomeActive() {
    LockModel::instance().applicationDidBecomeActive();
}

void AppShellPort::autoLockWillResignActive() {
    LockModel::instance().applicationWillResignActive();
}
