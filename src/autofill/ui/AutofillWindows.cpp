#include "autofill/ui/AutofillWindows.h"

#include "autofill/AutofillHandler.h"
#include "autofill/AutofillService.h"
#include "autofill/ui/AuthorizationWindowController.h"
#include "autofill/ui/ChangePasswordWindowController.h"
#include "autofill/ui/SavePasswordWindowController.h"

QPointer<QWidget> &AutofillWindows::current() {
    static QPointer<QWidget> window;
    return window;
}

QWidget *AutofillWindows::currentWindow() {
    return current().data();
}

void AutofillWindows::show(QWidget *window) {
    current() = window;
    window->show();
    window->raise();
    window->activateWindow();
}

void AutofillWindows::install(AutofillService &service, std::function<void()> didComplete) {
    AutofillHandler &handler = service.handler();
    const auto done = [didComplete] {
        current().clear();
        if (didComplete)
            didComplete();
    };
    AutofillHooks hooks;
    hooks.authorize = [&handler, done] {
        if (current())
            return false;
        auto *window = new AuthorizationWindowController(handler);
        window->setCompletion(done);
        show(window);
        return true;
    };
    hooks.savePassword = [&handler, done](const QString &host, const QString &href, const AFAccount &account,
                                          const QList<AFAccount> &outdated) {
        if (current())
            return;
        auto *window = new SavePasswordWindowController(handler, host, href, account, outdated);
        window->setCompletion(done);
        show(window);
    };
    hooks.changePassword = [&handler, done](const QString &host, const QString &password,
                                            const QList<AFAccount> &accounts) {
        if (current())
            return;
        auto *window = new ChangePasswordWindowController(handler, host, password, accounts);
        window->setCompletion(done);
        show(window);
    };
    service.setHooks(hooks);
}
