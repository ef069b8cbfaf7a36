/*
 * Each of the three events asks the popup model for the payment cards.
 */
#include "extension/AutofillCardState.h"

#include "extension/SEPopupModel.h"

void AutofillCardState::urlDidGet() {
    model().getCards();
}

void AutofillCardState::findFormsDidComplete() {
    model().getCards();
}

void AutofillCardState::actionDidSelect() {
    model().getCards();
}
