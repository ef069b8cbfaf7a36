#pragma once

#include <functional>

class QAction;

// The application-level commands shared by every menu and the tray icon: quit, help, about, the
// preferences, show the main window. The application delegate installs what each does; until then they do nothing.
class AppActions {
public:
    struct Handlers {
        std::function<void()> quit;
        std::function<void()> help;
        std::function<void()> about;
        std::function<void()> preferences;
        std::function<void()> mainWindow;
        std::function<void()> hideApplicationAndLock;
    };

    static void setHandlers(Handlers handlers);

    static QAction *quitAction();
    static QAction *helpAction();
    static QAction *aboutAction();
    static QAction *preferencesAction();
    static QAction *mainWindowAction();

    // Hides the application, then locks (the main window closed with "lock_if_window_closed").
    static void hideApplicationAndLock();
};
