/*
 * Reads the document once the URL arrives and tries autofilling a chosen account.
 */
#include "extension/InitalState.h"

#include "extension/SEPopupModel.h"

void InitalState::urlDidGet() {
    model().getDocument();
}

void InitalState::accountDidSelect(const AFAccount &account) {
    model().tryAutofillAccount(account);
}
