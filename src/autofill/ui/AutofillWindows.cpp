/*
 * Connects the autofill service's hooks to the windows that answer them. A hook call wraps its
 * arguments in a factory and gives that to the presenter; when the presenter runs the factory, the
 * window is built, recorded as the current one and given a completion that clears the record and
 * reports the end. The direct presenter relies on that same record to refuse a second window.
 */
#include "autofill/ui/AutofillWindows.h"

#include "autofill/AutofillHandler.h"
#include "autofill/AutofillService.h"
#include "autofill/ui/AuthorizationWindowController.h"
#include "autofill/ui/ChangePasswordWindowController.h"
#include "autofill/ui/SavePasswordWindowController.h"

// The one shared record of the open window. As a QPointer it also turns null by itself if the
// window is destroyed without completing.
QPointer<QWidget> &AutofillWindows::current() {
    static QPointer<QWidget> window;
    return window;
}

QWidget *AutofillWindows::currentWindow() {
    return current().data();
}

namespace {
// Without a window model: one window at a time, brought to the front.
AutofillWindows::Presenter directPresenter(QPointer<QWidget> &current) {
    AutofillWindows::Presenter presenter;
    // Capturing by reference is sound here because current() hands out a function-level static,
    // which outlives the presenter.
    presenter.present = [&current](AutofillWindows::Request, std::function<QWidget *()> makeWindow) {
        // A save request that arrives while the authorization window is up ends here with false,
        // and its factory is not run.
        if (current)
            return false;
        QWidget *window = makeWindow();
        window->show();
        window->raise();
        window->activateWindow();
        return true;
    };
    return presenter;
}
} // namespace

void AutofillWindows::install(AutofillService &service, Presenter presenter) {
    // Only the missing present function is filled in, so a didComplete given without it still gets
    // called.
    if (!presenter.present)
        presenter.present = directPresenter(current()).present;
    AutofillHandler &handler = service.handler();
    // Each built window is the current one until it ends.
    const auto built = [presenter](Request request, auto *window) {
        current() = window;
        // The record is cleared before the presenter hears of the end, so a presenter that shows
        // the next window from didComplete finds the place free even if the old widget still
        // exists.
        window->setCompletion([presenter, request] {
            current().clear();
            if (presenter.didComplete)
                presenter.didComplete(request);
        });
        return window;
    };
    AutofillHooks hooks;
    // Unlike the other two hooks, this one passes the presenter's answer back to the service.
    hooks.authorize = [&handler, presenter, built] {
        return presenter.present(Request::Authorization, [&handler, built]() -> QWidget * {
            return built(Request::Authorization, new AuthorizationWindowController(handler));
        });
    };
    hooks.savePassword = [&handler, presenter, built](const QString &host, const QString &href,
                                                      const AFAccount &account, const QList<AFAccount> &outdated) {
        // The arguments are captured by value because a presenter may run the factory after this
        // call has returned. The handler is captured by reference and has to outlive the hooks.
        presenter.present(Request::SavePassword, [&handler, built, host, href, account, outdated]() -> QWidget * {
            return built(Request::SavePassword,
                         new SavePasswordWindowController(handler, host, href, account, outdated));
        });
    };
    hooks.changePassword = [&handler, presenter, built](const QString &host, const QString &password,
                                                        const QList<AFAccount> &accounts) {
        presenter.present(Request::ChangePassword, [&handler, built, host, password, accounts]() -> QWidget * {
            return built(Request::ChangePassword,
                         new ChangePasswordWindowController(handler, host, password, accounts));
        });
    };
    service.setHooks(hooks);
}
