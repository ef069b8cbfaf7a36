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

DatabaseTask::DatabaseTask(QString databaseName) : m_theDatabaseName(std::move(databaseName)) {}

QString DatabaseTask::databaseName() const {
    return m_theDatabaseName;
}

qint64 DatabaseTask::what() const {
    return m_theWhat;
}

std::shared_ptr<LocalModel> DatabaseTask::databaseModel() const {
    ModelResolver lookup;
    {
        std::lock_guard lock(resolverMutex());
        lookup = resolver();
    }
    // Called outside the lock: the lookup takes the database list's own lock.
    return lookup ? lookup(m_theDatabaseName) : nullptr;
}

void DatabaseTask::setModelResolver(ModelResolver function) {
    std::lock_guard lock(resolverMutex());
    resolver() = std::move(function);
}

void DatabaseTask::setTheWhat(qint64 what) {
    m_theWhat = what;
}
