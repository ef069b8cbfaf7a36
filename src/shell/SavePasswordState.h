#pragma once

#include "shell/TopmostState.h"

// The window of a browser request that saves a new login; kept as its own class so that only its
// own completion leaves it.
class SavePasswordState : public TopmostState {
public:
    using TopmostState::TopmostState;
};
