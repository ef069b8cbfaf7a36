#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class AutofillService;

// Opens the autofill request windows for the service until the application's window model takes
// over: one such window at a time (a request that arrives while one is up is dropped), brought to
// the front. The completion, when set, runs as each window ends.
class AutofillWindows {
public:
    static void install(AutofillService &service, std::function<void()> didComplete = {});
    // The window showing now, if any.
    static QWidget *currentWindow();

private:
    static void show(QWidget *window);
    static QPointer<QWidget> &current();
};
