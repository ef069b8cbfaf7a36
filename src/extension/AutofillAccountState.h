#pragma once

#include "extension/InitalState.h"

// Fill one of the host's accounts.
class AutofillAccountState : public InitalState {
public:
    void urlDidGet() override;
    void findFormsDidComplete() override;
    void actionDidSelect() override;
    const char *name() const override { return "AutofillAccountState"; }
};
