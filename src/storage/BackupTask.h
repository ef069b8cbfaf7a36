#pragma once

#include "storage/DatabaseTask.h"

#include <QString>
#include <optional>

class LocalModel;

// Writes a dated copy of a database into the automatic-backup folder (task code 10). Only the main
// database's outcome is reported, to AutoBackupModel. Older backups are never removed.
class BackupTask : public DatabaseTask {
public:
    explicit BackupTask(QString databaseName);

    // The backup folder kept under "backup_location_bookmark". There are no security-scoped
    // bookmarks here: the setting holds the folder's path as UTF-8, and nothing needs to be opened
    // before the folder is written. None when the setting is empty.
    static std::optional<QString> loadLocation();
    // The first free dated name for the database in "backup_location": "<base>_<yyyy-MM-dd>.db",
    // then "(1)", "(2)" and so on before the extension. None when no folder is set.
    static std::optional<QString> backupUrlForDatabase(const LocalModel &database);

    void execute() override;
};
