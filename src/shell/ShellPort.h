#pragma once

// What the window and lock state machine does to the outside world: the application's windows,
// its visibility and the models it tells about logins and activation. The application installs
// one over its real windows; tests record the calls. Main thread.
class ShellPort {
public:
    virtual ~ShellPort() = default;

    virtual bool mainDatabaseExists() = 0;

    virtual bool isApplicationHidden() = 0;
    virtual void hideApplication() = 0;
    // Brings the application to the front, ignoring other applications.
    virtual void activateApplication() = 0;

    // The lock window: created when there is none, then shown and focused.
    virtual void showLockWindow() = 0;
    // Closes the lock window when one exists.
    virtual void closeLockWindow() = 0;
    // Offers biometric unlock on the lock window when it may be offered now.
    virtual void authenticateLockWindowWithTouchID() = 0;
    virtual bool isTouchIDAuthenticating() = 0;

    // The unlocked state's entry: login bookkeeping, then the main window.
    virtual void loginDidComplete() = 0;
    virtual bool shouldAskQuestions() = 0;
    virtual void showMainWindow() = 0;
    virtual void hideMainWindow() = 0;
    virtual void askQuestions() = 0;

    virtual void showSetupWindow() = 0;
    virtual void closeSetupWindow() = 0;

    // Auto-lock follows the unlocked application in and out of the foreground.
    virtual void autoLockDidBecomeActive() = 0;
    virtual void autoLockWillResignActive() = 0;
};
