/*
 * Drains one database's pending tasks first and reports the finish to the service after that, so
 * the report cannot come before this queue's own work has run.
 */
#include "storage/TerminateAppTask.h"

#include "storage/DatabaseService.h"

TerminateAppTask::TerminateAppTask(QString databaseName, DatabaseService &service)
    : m_theDatabaseName(std::move(databaseName)), m_service(service) {}

QString TerminateAppTask::databaseName() const {
    return m_theDatabaseName;
}

qint64 TerminateAppTask::what() const {
    return Storage::TaskCode::Terminate;
}

void TerminateAppTask::execute() {
    m_service.executeAllTasksWithDatabaseName(m_theDatabaseName);
    m_service.terminateTaskDidFinish();
}
