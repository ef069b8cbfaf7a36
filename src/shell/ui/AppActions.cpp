/*
 * Creates the shared menu actions lazily, one per command for the whole program, so that every
 * menu shows the same object and state. Most actions go through makeAction(), which looks up the
 * plugged handler when triggered; showing the application and the video channel have code of their
 * own. Because lookup is late, an action can be built before handlersSeam is plugged.
 */
#include "shell/ui/AppActions.h"

#include "foundation/MiscUtils.h"
#include "foundation/UrlUtils.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "shell/ShellNames.h"
#include "shell/WindowModel.h"
#include "shell/ui/AppDelegate.h"
#include "shell/ui/AppShellPort.h"

#include <QAction>
#include <QKeySequence>

Seam<AppActions::Handlers> AppActions::handlersSeam("application commands");

namespace {
// The key serves twice, as the translation key and as the object name. The member pointer says
// which handler to run, so one lambda covers all of them; the title is translated once, when the
// action is made.
QAction *makeAction(const QString &key, AppActions::Handler AppActions::Handlers::*handler,
                    const QKeySequence &shortcut = QKeySequence()) {
    auto *action = new QAction(Strings::localized(key));
    action->setObjectName(key);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    QObject::connect(action, &QAction::triggered, [handler] {
        // A trigger before the handlers are plugged in does nothing.
        if (AppActions::handlersSeam.isPlugged())
            (AppActions::handlersSeam.get().*handler)();
    });
    return action;
}
} // namespace

QAction *AppActions::quitAction() {
    // The static makes the lambda run on the first call only, so the role is set once and later
    // calls return the same action. It has no parent, and menus do not take ownership of it.
    static QAction *action = [] {
        QAction *a = makeAction(QStringLiteral("quit_menu"), &Handlers::quit, QKeySequence::Quit);
        a->setMenuRole(QAction::QuitRole);
        return a;
    }();
    return action;
}

QAction *AppActions::helpAction() {
    static QAction *action = makeAction(QStringLiteral("help_menu_item"), &Handlers::help, QKeySequence::HelpContents);
    return action;
}

QAction *AppActions::aboutAction() {
    static QAction *action = makeAction(QStringLiteral("about_menu"), &Handlers::about);
    return action;
}

QAction *AppActions::preferencesAction() {
    static QAction *action = [] {
        QAction *a = makeAction(QStringLiteral("preferences_menu"), &Handlers::preferences,
                                QKeySequence(Qt::CTRL | Qt::Key_Comma));
        a->setMenuRole(QAction::PreferencesRole);
        return a;
    }();
    return action;
}

QAction *AppActions::mainWindowAction() {
    static QAction *action = makeAction(QStringLiteral("main_window_menu"), &Handlers::mainWindow);
    return action;
}

QAction *AppActions::showApplicationAction() {
    static QAction *action = [] {
        auto *a = new QAction(Strings::localized(QStringLiteral("show_application_menu")));
        a->setObjectName(QStringLiteral("show_application_menu"));
        QObject::connect(a, &QAction::triggered, [] {
            // The delegate is looked up at the trigger, and is null once it has been destroyed.
            if (AppDelegate *delegate = AppDelegate::instance())
                delegate->port().activateApplication();
        });
        return a;
    }();
    return action;
}

QAction *AppActions::videoChannelAction() {
    static QAction *action = [] {
        auto *a = new QAction(Strings::localized(QStringLiteral("video_channel_menu")));
        a->setObjectName(QStringLiteral("video_channel_menu"));
        QObject::connect(a, &QAction::triggered, [] {
            // Reads the setting again at the click, so an address changed after the menu was built
            // is the one that opens.
            UrlUtils::openWebsite(UserDefaults::standard().stringForKey(ShellNames::Key::videoChannelUrl));
        });
        return a;
    }();
    // Read each time a menu is built: the address may be set while the program runs.
    action->setVisible(!UserDefaults::standard().stringForKey(ShellNames::Key::videoChannelUrl).isEmpty());
    return action;
}

void AppActions::hideApplicationAndLock() {
    // Without plugged handlers only the model's lock runs; false makes it a manual lock, which is
    // not limited to the unlocked state.
    if (handlersSeam.isPlugged())
        handlersSeam.get().hideApplicationAndLock();
    else
        WindowModel::instance().lockAutomatically(false);
}
