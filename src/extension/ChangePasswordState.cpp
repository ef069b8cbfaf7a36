/*
 * Both page events request the change-password accounts; a chosen account then opens the change
 * screen, where InitalState would try to autofill it.
 */
#include "extension/ChangePasswordState.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEPopupModel.h"

void ChangePasswordState::urlDidGet() {
    model().getChangePasswordAccounts();
}

void ChangePasswordState::findFormsDidComplete() {
    model().getChangePasswordAccounts();
}

void ChangePasswordState::accountDidSelect(const AFAccount &account) {
    model().pushLayout(LayoutName::changePassword, {{QStringLiteral("account"), QVariant::fromValue(account)}});
}
