/*
 * Maps the id of a setup task to the action that opens its window and passes on that action's
 * answer.
 */
#include "shell/ui/SetupPlanActions.h"

#include "shell/ShellNames.h"
#include "shell/ui/PreferencesWindowController.h"

bool SetupPlanActions::perform(const QString &taskId, QWidget *window) const {
    namespace Task = ShellNames::Task;
    using Pane = PreferencesWindowController::Pane;
    if (taskId == Task::importPasswords)
        return importPasswords(window);
    if (taskId == Task::cloudSync)
        return configureCloud(window);
    // Both tasks have their controls on the security pane, so the two ids lead to the same place.
    if (taskId == Task::securitySettings || taskId == Task::touchId)
        return showOptions(Pane::SecurityPane);
    if (taskId == Task::autofill)
        return showOptions(Pane::AutofillPane);
    if (taskId == Task::uiPreferences)
        return showOptions(Pane::OptionsPane);
    if (taskId == Task::autoBackup)
        return showOptions(Pane::AutoBackupPane);
    if (taskId == Task::installOnMobile)
        return openMobileDownloadPage();
    // An unknown id counts as a failure, so SetupPlanCell leaves the task unticked.
    return false;
}
