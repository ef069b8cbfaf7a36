#include "shell/ui/AppActions.h"

#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "shell/WindowModel.h"

#include <QAction>
#include <QKeySequence>

Seam<AppActions::Handlers> AppActions::handlersSeam("application commands");

namespace {
QAction *makeAction(const QString &key, AppActions::Handler AppActions::Handlers::*handler,
                    const QKeySequence &shortcut = QKeySequence()) {
    auto *action = new QAction(Strings::localized(key));
    action->setObjectName(key);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    QObject::connect(action, &QAction::triggered, [handler] {
        if (AppActions::handlersSeam.isPlugged())
            (AppActions::handlersSeam.get().*handler)();
    });
    return action;
}
} // namespace

QAction *AppActions::quitAction() {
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

void AppActions::hideApplicationAndLock() {
    if (handlersSeam.isPlugged())
        handlersSeam.get().hideApplicationAndLock();
    else
        WindowModel::instance().lockAutomatically(false);
}
