#pragma once

#include "shell/WindowModelState.h"

// The application is unlocked: the main window shows, and auto-lock runs while the application is
// in the background.
class UnlockedState : public WindowModelState {
public:
    using WindowModelState::WindowModelState;

    void enter() override;
    // Back from a browser window: the main window shows; sign-in bookkeeping and questions ran.
    void reenter() override;
    void exit() override;
    void applicationDidBecomeActive() override;
    void applicationWillResignActive() override;
};
