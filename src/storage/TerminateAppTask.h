#pragma once

#include "storage/DatabaseServiceTask.h"

class DatabaseService;

// Posted to every database queue when the application quits: runs whatever is still pending for
// its database at once, and the last of them to finish asks the application to terminate.
class TerminateAppTask : public DatabaseServiceTask {
public:
    TerminateAppTask(QString databaseName, DatabaseService &service);

    QString databaseName() const override;
    qint64 what() const override;
    void execute() override;

private:
    QString m_theDatabaseName;
    DatabaseService &m_service;
};
