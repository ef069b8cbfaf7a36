#include "shell/LockedState.h"

#include "shell/ShellPort.h"
#include "storage/UnlockModel.h"

void LockedState::enter() {
    // Before the window: browser clients lose their access the moment the application locks.
    UnlockModel::instance().applicationDidLock();
    m_shouldAuthenticateWithTouchID = true;
    // A lock while hidden shows its window at the next activation.
    if (!port().isApplicationHidden())
        port().showLockWindow();
}

void LockedState::exit() {
    port().closeLockWindow();
}

void LockedState::applicationDidBecomeActive() {
    port().showLockWindow();
    if (m_shouldAuthenticateWithTouchID) {
        m_shouldAuthenticateWithTouchID = false;
        port().authenticateLockWindowWithTouchID();
    }
}

void LockedState::applicationWillResignActive() {
    // The biometric prompt itself deactivates the application; that must not arm it again.
    if (!port().isTouchIDAuthenticating())
        m_shouldAuthenticateWithTouchID = true;
}
