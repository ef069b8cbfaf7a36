#include "storage/TerminateAppTask.h"

#include "storage/DatabaseService.h"

TerminateAppTask::TerminateAppTask(QString databaseName, DatabaseService &service)
    : theDatabaseName_(std::move(databaseName)), service_(service) {}

QString TerminateAppTask::databaseName() const {
    return theDatabaseName_;
}

qint64 TerminateAppTask::what() const {
    return Storage::TaskCode::Terminate;
}

void TerminateAppTask::execute() {
    service_.executeAllTasksWithDatabaseName(theDatabaseName_);
    service_.terminateTaskDidFinish();
}
