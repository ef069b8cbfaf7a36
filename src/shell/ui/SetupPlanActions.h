#pragma once

#include "platform/Required.h"

#include <QString>
#include <functional>

class QWidget;

// What the setup plan's do buttons open, handed to the plan by the window that shows it. Each
// answers whether its window could open, so a task is never ticked for a window that did not.
struct SetupPlanActions {
    Required<std::function<bool(QWidget *window)>> importPasswords;
    Required<std::function<bool(QWidget *window)>> configureCloud;
    // The preferences window on a pane.
    Required<std::function<bool(int paneIndex)>> showOptions;
    Required<std::function<bool()>> openMobileDownloadPage;

    // Opens the window of the task with this id; false when it could not (or the id is unknown).
    bool perform(const QString &taskId, QWidget *window) const;
};
