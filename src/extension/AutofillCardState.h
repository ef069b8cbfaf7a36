/*
 * Replaces the inherited document read with a card request, repeated on form and action events.
 */
#pragma once

#include "extension/InitalState.h"

// Fill a payment card.
class AutofillCardState : public InitalState {
public:
    void urlDidGet() override;
    void findFormsDidComplete() override;
    void actionDidSelect() override;
    const char *name() const override { return "AutofillCardState"; }
};
