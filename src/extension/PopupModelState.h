#pragma once

#include "autofill/AFAccount.h"

class SEPopupModel;

// One state of the popup model: how a run reacts to its four events. The base does nothing.
class PopupModelState {
public:
    virtual ~PopupModelState() = default;

    SEPopupModel &model() const;

    virtual void findFormsDidComplete() {}
    virtual void urlDidGet() {}
    virtual void accountDidSelect(const AFAccount &) {}
    virtual void actionDidSelect() {}
    // For tests and the console.
    virtual const char *name() const = 0;
};
