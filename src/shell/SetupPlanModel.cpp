/*
 * Keeps the list of unfinished task ids in memory and writes it to the settings on each change.
 * The constructor loads that list and then builds the tasks. Changes to tasks go through
 * storeAndNotify(), except in eraseData(), which stores silently.
 */
#include "shell/SetupPlanModel.h"

#include "foundation/SettingsModel.h"
#include "shell/ShellNames.h"
#include "storage/TouchIDModel.h"

SetupPlanModel &SetupPlanModel::instance() {
    // Biometric availability is read once, at the first call, and fixes the shared model's task
    // list from then on.
    static SetupPlanModel model(TouchIDModel::isAvailable());
    return model;
}

SetupPlanModel::SetupPlanModel(bool withTouchID) : m_tasksToDo(SettingsModel::instance().setupPlanTasksToDo()) {
    populateTasks(withTouchID);
}

void SetupPlanModel::populateTasks(bool withTouchID) {
    using namespace ShellNames::Task;
    m_tasks = {SetupPlanTask(importPasswords), SetupPlanTask(cloudSync),     SetupPlanTask(securitySettings),
               SetupPlanTask(autofill),        SetupPlanTask(uiPreferences), SetupPlanTask(autoBackup),
               SetupPlanTask(installOnMobile)};
    if (withTouchID)
        m_tasks.append(SetupPlanTask(touchId));
}

void SetupPlanModel::setIsShowPlan(bool show) {
    m_isShowPlan = show;
    notifyUpdateAsync(ShellNames::isShowSetupPlanChanged);
}

bool SetupPlanModel::isTaskDone(const QString &taskId) const {
    return !m_tasksToDo.contains(taskId);
}

void SetupPlanModel::setTaskDone(const QString &taskId, bool done) {
    if (done)
        m_tasksToDo.removeAll(taskId);
    else if (isTaskDone(taskId))
        m_tasksToDo.append(taskId);
    storeAndNotify();
}

void SetupPlanModel::doAll() {
    m_tasksToDo.clear();
    storeAndNotify();
}

void SetupPlanModel::undoAll() {
    // Clearing first avoids duplicates: with 8 tasks the list ends with 8 ids and done() is 0.
    m_tasksToDo.clear();
    for (const SetupPlanTask &task : m_tasks)
        m_tasksToDo.append(task.taskId());
    storeAndNotify();
}

void SetupPlanModel::eraseData() {
    m_tasksToDo.clear();
    SettingsModel::instance().setSetupPlanTasksToDo(m_tasksToDo);
}

void SetupPlanModel::storeAndNotify() {
    SettingsModel::instance().setSetupPlanTasksToDo(m_tasksToDo);
    notifyUpdateAsync(ShellNames::setupPlanUpdated);
}
