/*
 * Runs one posted task, unless it was dropped while waiting, and reports back to the service
 * either way.
 */
#include "storage/DatabaseServiceExecutor.h"

#include "storage/DatabaseService.h"

DatabaseServiceExecutor::DatabaseServiceExecutor(std::shared_ptr<DatabaseServiceTask> task, DatabaseService &service)
    : m_task(std::move(task)), m_service(service) {}

void DatabaseServiceExecutor::executeTask() {
    if (!isRemoved()) {
        if (m_task->removeDuplicatesStrategy() == Storage::DuplicateRule::SameCodeAndDatabase)
            m_service.removeTaskDuplicates(*m_task);
        m_task->execute();
    }
    // Marked after the work, so that hasTasks() still counts a running task.
    removeTask();
    m_service.executorDidComplete(shared_from_this());
}

bool DatabaseServiceExecutor::isTaskDuplicate(const DatabaseServiceTask &other) const {
    // The address test keeps a task from being its own duplicate.
    return &other != m_task.get() && other.what() == m_task->what() && other.databaseName() == m_task->databaseName();
}
