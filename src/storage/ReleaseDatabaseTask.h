#pragma once

#include "storage/DatabaseTask.h"

// Takes a database's decrypted document and master password out of memory after the application
// locked (LocalModel::releaseForLock). Queued behind the database's other tasks, so that a save
// posted before the lock still writes the file.
class ReleaseDatabaseTask : public DatabaseTask {
public:
    explicit ReleaseDatabaseTask(QString databaseName);
    void execute() override;
};
