#include "DatabaseTask.h"

DatabaseTask::DatabaseTask(QString databaseName) : theDatabaseName_(std::move(databaseName)) {}

QString DatabaseTask::databaseName() const {
    return theDatabaseName_;
}

qint64 DatabaseTask::what() const {
    return theWhat_;
}

void DatabaseTask::setTheWhat(qint64 what) {
    theWhat_ = what;
}
