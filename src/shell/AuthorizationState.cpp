/*
 * Asks for biometric authentication at the first activation; the flag goes up beforehand, so
 * activations during the prompt ask nothing.
 */
#include "shell/AuthorizationState.h"

#include "shell/TopmostWindow.h"

void AuthorizationState::applicationDidBecomeActive() {
    TopmostState::applicationDidBecomeActive();
    if (!m_isAuthenticatedWithTouchID) {
        m_isAuthenticatedWithTouchID = true;
        if (controller())
            controller()->authenticateWithTouchID();
    }
}
