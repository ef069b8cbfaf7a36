#include "shell/SetupPlanModel.h"

#include "foundation/SettingsModel.h"
#include "shell/ShellNames.h"
#include "storage/TouchIDModel.h"

namespace {
SetupPlanModel::Actions &actions() {
    static SetupPlanModel::Actions value;
    return value;
}

// Preference panes the tasks open.
constexpr int securityPane = 1;
constexpr int optionsPane = 2;
constexpr int autofillPane = 4;
constexpr int autoBackupPane = 5;

SetupPlanTask::Action showOptions(int pane) {
    return [pane](QObject *) {
        if (actions().showOptions)
            actions().showOptions(pane);
    };
}
} // namespace

SetupPlanModel &SetupPlanModel::instance() {
    static SetupPlanModel model(TouchIDModel::isAvailable());
    return model;
}

SetupPlanModel::SetupPlanModel(bool withTouchID) : m_tasksToDo(SettingsModel::instance().setupPlanTasksToDo()) {
    populateTasks(withTouchID);
}

void SetupPlanModel::setActions(Actions value) {
    actions() = std::move(value);
}

void SetupPlanModel::populateTasks(bool withTouchID) {
    using namespace ShellNames::Task;
    m_tasks = {
        SetupPlanTask(importPasswords,
                      [](QObject *window) {
                          if (actions().importPasswords)
                              actions().importPasswords(window);
                      }),
        SetupPlanTask(cloudSync,
                      [](QObject *window) {
                          if (actions().configureCloud)
                              actions().configureCloud(window);
                      }),
        SetupPlanTask(securitySettings, showOptions(securityPane)),
        SetupPlanTask(autofill, showOptions(autofillPane)),
        SetupPlanTask(uiPreferences, showOptions(optionsPane)),
        SetupPlanTask(autoBackup, showOptions(autoBackupPane)),
        SetupPlanTask(installOnMobile,
                      [](QObject *) {
                          if (actions().openMobileDownloadPage)
                              actions().openMobileDownloadPage();
                      }),
    };
    if (withTouchID)
        m_tasks.append(SetupPlanTask(touchId, showOptions(securityPane)));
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
