#include "storage/DatabaseTask.h"

#include <mutex>

namespace {

std::mutex &resolverMutex() {
    static std::mutex mutex;
    return mutex;
}

DatabaseTask::ModelResolver &resolver() {
    static DatabaseTask::ModelResolver function;
    return function;
}

} // namespace

DatabaseTask::DatabaseTask(QString databaseName) : theDatabaseName_(std::move(databaseName)) {}

QString DatabaseTask::databaseName() const {
    return theDatabaseName_;
}

qint64 DatabaseTask::what() const {
    return theWhat_;
}

std::shared_ptr<LocalModel> DatabaseTask::databaseModel() const {
    ModelResolver lookup;
    {
        std::lock_guard lock(resolverMutex());
        lookup = resolver();
    }
    // Called outside the lock: the lookup takes the database list's own lock.
    return lookup ? lookup(theDatabaseName_) : nullptr;
}

void DatabaseTask::setModelResolver(ModelResolver function) {
    std::lock_guard lock(resolverMutex());
    resolver() = std::move(function);
}

void DatabaseTask::setTheWhat(qint64 what) {
    theWhat_ = what;
}
