/*
 * Shows the action choice once the form search has finished.
 */
#include "extension/SelectActionState.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEPopupModel.h"

void SelectActionState::findFormsDidComplete() {
    model().pushLayout(LayoutName::selectAction, {});
}
