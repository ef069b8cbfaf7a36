#pragma once

#include "autofill/ui/AutofillWindows.h"
#include "shell/ui/RootWindowController.h"

#include <functional>

class WindowModel;

// The root window of a browser request (authorization, save or change password) as the window
// model sees it: the model shows it in a topmost state and drops it when that state ends. The
// request's window is built the first time it is shown, so a dropped request never builds one.
class BrowserRequestWindowController : public RootWindowController {
    Q_OBJECT
public:
    explicit BrowserRequestWindowController(std::function<QWidget *()> makeWindow);

    // Routes the autofill request windows through the model's topmost states.
    static AutofillWindows::Presenter presenter(WindowModel &model);

    void showWindow() override;
    void setTopmostLevel() override;

protected:
    QWidget *loadWindow() override;

private:
    // Once built and closed, the window is not built again.
    bool isWindowGone() const { return m_built && !isWindowLoaded(); }

    std::function<QWidget *()> m_makeWindow;
    bool m_built = false;
};
