/*
 * Connects browser requests to the window model. The presenter wraps each window factory in a
 * controller and hands it to the model call that fits the request; didComplete later reports the
 * end of the same kind of request. The controller runs its factory when loadWindow is called and
 * ignores show and raise calls once that window is gone.
 */
#include "shell/ui/BrowserRequestWindowController.h"

#include "shell/WindowModel.h"

#include <QWidget>

BrowserRequestWindowController::BrowserRequestWindowController(std::function<QWidget *()> makeWindow)
    : m_makeWindow(std::move(makeWindow)) {}

QWidget *BrowserRequestWindowController::loadWindow() {
    // Tells a window not yet built from one built and closed: both are unloaded, but only the
    // second makes isWindowGone() true.
    m_built = true;
    return m_makeWindow();
}

void BrowserRequestWindowController::showWindow() {
    if (!isWindowGone())
        RootWindowController::showWindow();
}

void BrowserRequestWindowController::setTopmostLevel() {
    if (!isWindowGone())
        RootWindowController::setTopmostLevel();
}

AutofillWindows::Presenter BrowserRequestWindowController::presenter(WindowModel &model) {
    AutofillWindows::Presenter presenter;
    // Both callbacks hold the model by reference, so it must outlive the presenter.
    presenter.present = [&model](AutofillWindows::Request request, std::function<QWidget *()> makeWindow) {
        // The state may drop its window from inside that window's close handling: delete it later.
        std::shared_ptr<TopmostWindow> controller(
            new BrowserRequestWindowController(std::move(makeWindow)),
            [](TopmostWindow *window) { static_cast<BrowserRequestWindowController *>(window)->deleteLater(); });
        switch (request) {
        case AutofillWindows::Request::Authorization:
            return model.authorize(std::move(controller));
        case AutofillWindows::Request::SavePassword:
            return model.savePassword(std::move(controller));
        case AutofillWindows::Request::ChangePassword:
            return model.changePassword(std::move(controller));
        }
        // Reached only by a value outside the three cases; the controller is then released through
        // its deleter.
        return false;
    };
    presenter.didComplete = [&model](AutofillWindows::Request request) {
        switch (request) {
        case AutofillWindows::Request::Authorization:
            model.authorizationDidComplete();
            break;
        case AutofillWindows::Request::SavePassword:
            model.savePasswordDidComplete();
            break;
        case AutofillWindows::Request::ChangePassword:
            model.changePasswordDidComplete();
            break;
        }
    };
    return presenter;
}
