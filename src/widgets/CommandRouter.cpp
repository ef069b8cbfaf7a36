/*
 * Sends a named command to the first target that answers for it and keeps the matching actions
 * enabled or disabled. The command name rides on the QAction as a dynamic property, so
 * revalidation can recover it from the action alone. Validating and performing both look the
 * receiver up afresh through targetFor(), so nothing is cached between them. Widget targets sit in
 * one table shared by all routers, window targets in a list per router. Both hold plain pointers,
 * so a target must be unregistered before it is destroyed.
 */
#include "widgets/CommandRouter.h"

#include "widgets/CommandTarget.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

namespace {
const char *const commandProperty = "kestrovaCommand";

QHash<const QWidget *, CommandTarget *> &widgetTargets() {
    static QHash<const QWidget *, CommandTarget *> targets;
    return targets;
}
} // namespace

CommandRouter::CommandRouter(QWidget *window) : QObject(window), m_window(window) {
    // The signal covers the whole application, so a focus change in another window revalidates
    // this router too.
    connect(qApp, &QApplication::focusChanged, this, [this] { revalidate(); });
}

CommandRouter::~CommandRouter() = default;

QAction *CommandRouter::addAction(QAction *action, const QString &command) {
    action->setProperty(commandProperty, command);
    if (action->objectName().isEmpty())
        action->setObjectName(command);
    m_actions.append(action);
    connect(action, &QAction::triggered, this, [this, command] { perform(command); });
    // With no target registered yet the action starts disabled; adding one later does not enable
    // it until the next revalidate().
    action->setEnabled(validate(command));
    return action;
}

QString CommandRouter::commandOf(const QAction *action) {
    return action ? action->property(commandProperty).toString() : QString();
}

void CommandRouter::watchMenu(QMenu *menu) {
    connect(menu, &QMenu::aboutToShow, this, &CommandRouter::revalidate);
}

void CommandRouter::addTarget(CommandTarget *target) {
    if (target && !m_targets.contains(target))
        m_targets.append(target);
}

void CommandRouter::removeTarget(CommandTarget *target) {
    m_targets.removeAll(target);
}

void CommandRouter::setTarget(QWidget *widget, CommandTarget *target) {
    if (!widget)
        return;
    if (!target) {
        widgetTargets().remove(widget);
        return;
    }
    // Replacing a registered target keeps the cleanup connection the widget already has. Without
    // that cleanup, a new widget at the same address would inherit a stale target.
    const bool known = widgetTargets().contains(widget);
    widgetTargets().insert(widget, target);
    if (!known)
        QObject::connect(widget, &QObject::destroyed, [widget] { widgetTargets().remove(widget); });
}

CommandTarget *CommandRouter::targetFor(const QString &command) const {
    QWidget *focus = QApplication::focusWidget();
    // When the focus lies in another window, the widget chain is skipped and the window's own
    // targets decide.
    if (m_window && focus && focus->window() == m_window->window()) {
        for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
            CommandTarget *target = widgetTargets().value(widget);
            if (target && target->respondsToCommand(command))
                return target;
        }
    }
    for (CommandTarget *target : m_targets) {
        if (target->respondsToCommand(command))
            return target;
    }
    return nullptr;
}

bool CommandRouter::validate(const QString &command) const {
    const CommandTarget *target = targetFor(command);
    return target && target->validateCommand(command);
}

bool CommandRouter::perform(const QString &command) {
    CommandTarget *target = targetFor(command);
    if (!target || !target->validateCommand(command))
        return false;
    target->performCommand(command);
    return true;
}

void CommandRouter::revalidate() {
    for (const QPointer<QAction> &action : std::as_const(m_actions)) {
        if (action)
            action->setEnabled(validate(commandOf(action)));
    }
}
