#pragma once

#include <functional>

class DatabaseService;

// The application's answer to every quit request (menu, tray, window manager, SIGTERM, session
// end, the terminate tasks' final request). The first request may ask once per installation, stops
// the autofill service and asks the task service to terminate; with work pending the application
// hides and the request is cancelled, and the terminate tasks ask again once every queue has
// drained, which then passes at once. Main thread.
class QuitSequence {
public:
    enum class Reply { TerminateNow, TerminateCancel };

    struct Hooks {
        // Asks "exit_app_query"; true only for the affirmative answer.
        std::function<bool()> confirmExit;
        std::function<void()> hideApplication;
        std::function<void()> stopAutofillService;
        std::function<bool()> mainDatabaseExists;
        // False for a signal or the session's end: nobody is there to answer, so the question is
        // skipped and kept for a later quit.
        bool interactive = true;
    };

    static Reply shouldTerminate(DatabaseService &service, const Hooks &hooks);
};
