/*
 * Pushes the form choice, either straight after the form search or after an action is chosen.
 */
#include "extension/SelectFormState.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEPopupModel.h"

void SelectFormState::findFormsDidComplete() {
    model().pushLayout(LayoutName::selectForm, {});
}

void SelectFormState::actionDidSelect() {
    model().pushLayout(LayoutName::selectForm, {});
}
