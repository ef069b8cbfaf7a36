#pragma once

#include <QString>

// Something that carries out named menu and toolbar commands: a window controller, a pane, a list.
// See CommandRouter.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Whether this target knows the command; the first that does in the chain decides.
    virtual bool respondsToCommand(const QString &command) const = 0;
    // Whether the command can run now; its menu items and buttons are disabled otherwise.
    virtual bool validateCommand(const QString &command) const {
        Q_UNUSED(command);
        return true;
    }
    virtual void performCommand(const QString &command) = 0;
};
