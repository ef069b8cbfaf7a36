/*
 * Opens the account search in urlDidGet and passes the chosen account to a new
 * AutofillAccountState.
 */
#include "extension/SearchState.h"

#include "extension/AutofillAccountState.h"
#include "extension/SEPopupModel.h"

void SearchState::urlDidGet() {
    model().searchAccount();
}

void SearchState::accountDidSelect(const AFAccount &account) {
    model().setState(std::make_shared<AutofillAccountState>());
    model().state()->accountDidSelect(account);
}
