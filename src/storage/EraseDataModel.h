#pragma once

#include <functional>
#include <map>
#include <mutex>

// Starts the wipe of all data (EraseDataTask). The wipe itself erases the unlock bookkeeping and the
// log; the list of databases installs the step that erases the databases; the services of other parts of the program
// plug their own erase step in here, and the shell its way of quitting. Main thread.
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

    // Installs the erase step of a service; an empty function removes it. Without one, SetupPlan
    // stores an empty list of set-up steps and the other steps do nothing.
    void setStep(Step step, std::function<void()> handler);
    void runStep(Step step);
    bool hasStep(Step step);
    bool hasTerminateRequest();

    // How the wipe asks the application to quit, called on the main queue. By default it takes the
    // plain quit path: no question (no main database file is left), quit at once when no task is
    // listed, otherwise after the task service has drained every queue. The shell installs its own
    // path (which also stops the autofill service); an empty function restores the default.
    void setTerminateRequest(std::function<void()> request);
    // Posts the terminate request on the main queue.
    void requestTermination();

private:
    EraseDataModel() = default;

    std::mutex m_mutex;
    std::map<Step, std::function<void()>> m_steps;
    std::function<void()> m_terminateRequest;
};
