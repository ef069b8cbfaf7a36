#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class AutofillService;

// Builds the autofill request windows for the service's requests and hands each to a presenter,
// which decides whether it shows. The application's presenter is its window model (a topmost
// state per request); without one, one window at a time is shown directly (a request that arrives
// while one is up is dropped). A dropped request's window is never built, so it never reports.
class AutofillWindows {
public:
    enum class Request { Authorization, SavePassword, ChangePassword };

    struct Presenter {
        // Shows the window that makeWindow builds (on the presenter's schedule, at most once);
        // false when the request is dropped.
        std::function<bool(Request request, std::function<QWidget *()> makeWindow)> present;
        // The window of that request ended, whichever way it closed.
        std::function<void(Request request)> didComplete;
    };

    static void install(AutofillService &service, Presenter presenter = {});
    // The window showing now, if any.
    static QWidget *currentWindow();

private:
    static QPointer<QWidget> &current();
};
