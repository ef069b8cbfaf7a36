#include "storage/DatabaseTask.h"

Seam<DatabaseTask::ModelResolver> DatabaseTask::modelResolverSeam("database task resolver");

DatabaseTask::DatabaseTask(QString databaseName) : m_theDatabaseName(std::move(databaseName)) {}

QString DatabaseTask::databaseName() const {
    return m_theDatabaseName;
}

qint64 DatabaseTask::what() const {
    return m_theWhat;
}

std::shared_ptr<LocalModel> DatabaseTask::databaseModel() const {
    const ModelResolver lookup = modelResolverSeam.copy();
    // Called outside the seam's lock: the lookup takes the database list's own lock.
    return lookup ? lookup(m_theDatabaseName) : nullptr;
}

void DatabaseTask::setTheWhat(qint64 what) {
    m_theWhat = what;
}
