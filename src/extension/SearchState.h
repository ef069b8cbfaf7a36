#pragma once

#include "extension/InitalState.h"

// The user searches all accounts; a chosen one is filled like a host's account.
class SearchState : public InitalState {
public:
    void urlDidGet() override;
    void accountDidSelect(const AFAccount &account) override;
    const char *name() const override { return "SearchState"; }
};
