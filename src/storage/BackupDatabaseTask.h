#pragma once

#include "storage/DatabaseTask.h"

#include <QUrl>

// Copies a database file to a file the user chose (task code 6). The user has already agreed to
// replace an existing file there.
class BackupDatabaseTask : public DatabaseTask {
public:
    BackupDatabaseTask(QString databaseName, QUrl url);

    QUrl url() const { return m_url; }
    void execute() override;

private:
    QUrl m_url;
};
