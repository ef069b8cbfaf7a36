#pragma once

#include "platform/Required.h"
#include "platform/Seam.h"

#include <functional>

class QAction;

// The application-level commands shared by every menu and the tray icon: quit, help, about, the
// preferences, show the main window. What each does is plugged in at start-up, all together.
class AppActions {
public:
    using Handler = Required<std::function<void()>>;
    struct Handlers {
        Handler quit;
        Handler help;
        Handler about;
        Handler preferences;
        Handler mainWindow;
        Handler hideApplicationAndLock;
    };
    static Seam<Handlers> handlersSeam;

    static QAction *quitAction();
    static QAction *helpAction();
    static QAction *aboutAction();
    static QAction *preferencesAction();
    static QAction *mainWindowAction();
    // Brings the application forward with its windows.
    static QAction *showApplicationAction();
    // Opens the maker's video channel page; hidden while its address setting is empty.
    static QAction *videoChannelAction();

    // Hides the application, then locks (the main window closed with "lock_if_window_closed").
    static void hideApplicationAndLock();
};
