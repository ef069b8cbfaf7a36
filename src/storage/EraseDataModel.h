#pragma once

#include "platform/Seam.h"

#include <functional>

// Starts the wipe of all data (EraseDataTask). The wipe itself erases the unlock bookkeeping and the
// log; the list of databases and the services of other parts of the program are plugged in here as
// erase steps, and the shell as its way of quitting. Main thread.
class EraseDataModel {
public:
    // The steps other parts of the program provide, in the order the wipe runs them.
    enum class Step {
        Databases,
        WebsiteIcons,
        AutofillService,
        Recents,
        PasswordGenerator,
        CompromisedPasswords,
        SetupPlan
    };

    static EraseDataModel &instance();

    // true: posts the wipe to the task service (queued work of every database is dropped first);
    // false: drops the queued work and wipes at once on the calling thread.
    void eraseDataAsync(bool async);

    // The erase step of a service. Unplugged (tools, tests), SetupPlan stores an empty list of
    // set-up steps and the other steps do nothing.
    static Seam<std::function<void()>> &stepSeam(Step step);
    void runStep(Step step);

    // How the wipe asks the application to quit, called on the main queue. The shell's path also
    // stops the autofill service; unplugged, the plain quit path: no question (no main database
    // file is left), quit at once when no task is listed, otherwise after the task service has
    // drained every queue.
    static Seam<std::function<void()>> terminateRequestSeam;
    // Posts the terminate request on the main queue.
    void requestTermination();

private:
    EraseDataModel() = default;
};
