#pragma once

#include "storage/DatabaseTask.h"

// Moves a database file to the file of a new database name and reports to the database model,
// which moves the configuration file with it. Refuses a name that is not a valid extra-database
// name and a name that another database file already has, in any letter case: on a
// case-insensitive file system that file is the same one.
class RenameDatabaseTask : public DatabaseTask {
public:
    RenameDatabaseTask(QString databaseName, QString newName);

    const QString &databaseNewName() const { return m_databaseNewName; }
    void execute() override;

private:
    QString m_databaseNewName;
};
