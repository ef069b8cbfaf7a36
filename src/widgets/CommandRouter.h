#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class CommandTarget;
class QAction;
class QMenu;
class QWidget;

// One window's menu and toolbar commands. Each action names a command; the router sends it along
// the focus chain - the window's focused widget and its ancestors, each of which may be registered
// with setTarget(), then the window's own targets in the order they were added - to the first
// target that responds to it. That target's validateCommand() enables the action; no target
// disables it. Actions are re-validated before a menu shows, when the focus moves and whenever
// revalidate() is called (after model updates); a command is validated again before it runs.
//
//     router->addAction(menu->addAction(tr("Lock")), QStringLiteral("lock"));
//     CommandRouter::setTarget(listView, listPane);   // a pane's own commands
//     router->addTarget(controller);                  // the window's commands
class CommandRouter : public QObject {
    Q_OBJECT
public:
    explicit CommandRouter(QWidget *window);
    ~CommandRouter() override;

    // The action sends the command when triggered; returns the action.
    QAction *addAction(QAction *action, const QString &command);
    // The command an action sends, or an empty string.
    static QString commandOf(const QAction *action);
    // Re-validates the menu's actions each time before it shows.
    void watchMenu(QMenu *menu);
    void addTarget(CommandTarget *target);
    void removeTarget(CommandTarget *target);

    // Registers (or with none, forgets) the target of a widget in the focus chain.
    static void setTarget(QWidget *widget, CommandTarget *target);

    // The target that would receive the command now, or none.
    CommandTarget *targetFor(const QString &command) const;
    bool validate(const QString &command) const;
    // Runs the command when it validates; answers whether it ran.
    bool perform(const QString &command);
    void revalidate();

private:
    QPointer<QWidget> m_window;
    QList<QPointer<QAction>> m_actions;
    QList<CommandTarget *> m_targets;
};
