#pragma once

#include "extension/InitalState.h"

// The page has a login and a registration form: the user chooses which to fill.
class SelectFormState : public InitalState {
public:
    void findFormsDidComplete() override;
    void actionDidSelect() override;
    const char *name() const override { return "SelectFormState"; }
};
