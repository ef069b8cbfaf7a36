#pragma once

#include "extension/InitalState.h"

// The page has a card form and an account form: the user chooses what to fill.
class SelectActionState : public InitalState {
public:
    void findFormsDidComplete() override;
    const char *name() const override { return "SelectActionState"; }
};
