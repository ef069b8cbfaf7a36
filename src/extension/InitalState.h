#pragma once

#include "extension/PopupModelState.h"

// The state of a new run: reads the page once a token is there.
class InitalState : public PopupModelState {
public:
    void urlDidGet() override;
    void accountDidSelect(const AFAccount &account) override;
    const char *name() const override { return "InitalState"; }
};
