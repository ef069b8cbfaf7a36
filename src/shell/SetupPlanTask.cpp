/*
 * Forwards a task's completion to the shared SetupPlanModel under its id, so copies of a task
 * always agree on whether it is done.
 */
#include "shell/SetupPlanTask.h"

#include "platform/Strings.h"
#include "shell/SetupPlanModel.h"

SetupPlanTask::SetupPlanTask(QString taskId) : m_taskId(std::move(taskId)) {}

QString SetupPlanTask::name() const {
    return Strings::localized(m_taskId);
}

bool SetupPlanTask::isDone() const {
    return SetupPlanModel::instance().isTaskDone(m_taskId);
}

void SetupPlanTask::setIsDone(bool done) const {
    SetupPlanModel::instance().setTaskDone(m_taskId, done);
}
