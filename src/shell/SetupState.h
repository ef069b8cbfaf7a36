#pragma once

#include "shell/WindowModelState.h"

// No main database exists yet: the first-run setup window shows.
class SetupState : public WindowModelState {
public:
    using WindowModelState::WindowModelState;

    void enter() override;
    void exit() override;
};
