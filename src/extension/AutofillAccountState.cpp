/*
 * Three run events ask the popup model for accounts; a selected account follows InitalState.
 */
#include "extension/AutofillAccountState.h"

#include "extension/SEPopupModel.h"

void AutofillAccountState::urlDidGet() {
    model().getAccounts();
}

void AutofillAccountState::findFormsDidComplete() {
    model().getAccounts();
}

void AutofillAccountState::actionDidSelect() {
    model().getAccounts();
}
