/*
 * States store no model; each call fetches the shared instance.
 */
#include "extension/PopupModelState.h"

#include "extension/SEPopupModel.h"

SEPopupModel &PopupModelState::model() const {
    return SEPopupModel::instance();
}
