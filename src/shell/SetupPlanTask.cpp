#include "shell/SetupPlanTask.h"

#include "platform/Strings.h"
#include "shell/SetupPlanModel.h"

SetupPlanTask::SetupPlanTask(QString taskId, Action doTask)
    : m_taskId(std::move(taskId)), m_doTask(std::move(doTask)) {}

QString SetupPlanTask::name() const {
    return Strings::localized(m_taskId);
}

void SetupPlanTask::doTask(QObject *window) const {
    if (m_doTask)
        m_doTask(window);
}

bool SetupPlanTask::isDone() const {
    return SetupPlanModel::instance().isTaskDone(m_taskId);
}

void SetupPlanTask::setIsDone(bool done) const {
    SetupPlanModel::instance().setTaskDone(m_taskId, done);
}
