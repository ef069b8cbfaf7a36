#pragma once

#include "shell/WindowModelState.h"

// The application is locked: the lock window asks for the master password. Biometrics are offered
// once per lock, and again after each deactivation that did not come from the biometric prompt.
class LockedState : public WindowModelState {
public:
    using WindowModelState::WindowModelState;

    void enter() override;
    void exit() override;
    void applicationDidBecomeActive() override;
    void applicationWillResignActive() override;

    bool shouldAuthenticateWithTouchID() const { return m_shouldAuthenticateWithTouchID; }

private:
    bool m_shouldAuthenticateWithTouchID = false;
};
