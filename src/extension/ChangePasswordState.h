#pragma once

#include "extension/InitalState.h"

// The page changes a password: offer the host's accounts for the change.
class ChangePasswordState : public InitalState {
public:
    void urlDidGet() override;
    void findFormsDidComplete() override;
    void accountDidSelect(const AFAccount &account) override;
    const char *name() const override { return "ChangePasswordState"; }
};
