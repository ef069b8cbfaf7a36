#pragma once

#include "shell/ShellPort.h"

// The state machine's port over the real windows and the application: the lock, setup and main
// window singletons, the login bookkeeping and auto-lock. "Hidden" is the application's own notion:
// set when it hides all its windows, cleared when it is activated again.
class AppShellPort : public ShellPort {
public:
    bool mainDatabaseExists() override;

    bool isApplicationHidden() override { return m_hidden; }
    void hideApplication() override;
    void activateApplication() override;
    // The application came to the front by the user's doing.
    void applicationDidBecomeActive() { m_hidden = false; }

    void showLockWindow() override;
    void closeLockWindow() override;
    void authenticateLockWindowWithTouchID() override;
    bool isTouchIDAuthenticating() override;

    void loginDidComplete() override;
    bool shouldAskQuestions() override;
    void showMainWindow() override;
    void hideMainWindow() override;
    void askQuestions() override;

    void showSetupWindow() override;
    void closeSetupWindow() override;

    void autoLockDidBecomeActive() override;
    void autoLockWillResignActive() override;

private:
    bool m_hidden = false;
};
