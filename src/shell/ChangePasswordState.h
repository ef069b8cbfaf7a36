#pragma once

#include "shell/TopmostState.h"

// The window of a browser request that changes a saved password; kept as its own class so that only its
// own completion leaves it.
class ChangePasswordState : public TopmostState {
public:
    using TopmostState::TopmostState;
};
