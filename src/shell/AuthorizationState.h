#pragma once

#include "shell/TopmostState.h"

// A browser client waits for the user's approval; biometrics are offered at most once per window.
class AuthorizationState : public TopmostState {
public:
    using TopmostState::TopmostState;

    void applicationDidBecomeActive() override;

    bool isAuthenticatedWithTouchID() const { return m_isAuthenticatedWithTouchID; }

private:
    bool m_isAuthenticatedWithTouchID = false;
};
