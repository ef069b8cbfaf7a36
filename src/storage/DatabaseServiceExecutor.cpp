#include "storage/DatabaseServiceExecutor.h"

#include "storage/DatabaseService.h"

DatabaseServiceExecutor::DatabaseServiceExecutor(std::shared_ptr<DatabaseServiceTask> task, DatabaseService &service)
    : task_(std::move(task)), service_(service) {}

void DatabaseServiceExecutor::executeTask() {
    if (!isRemoved()) {
        if (task_->removeDuplicatesStrategy() == Storage::DuplicateRule::SameCodeAndDatabase)
            service_.removeTaskDuplicates(*task_);
        task_->execute();
    }
    removeTask();
    service_.executorDidComplete(shared_from_this());
}

bool DatabaseServiceExecutor::isTaskDuplicate(const DatabaseServiceTask &other) const {
    return &other != task_.get() && other.what() == task_->what() && other.databaseName() == task_->databaseName();
}
