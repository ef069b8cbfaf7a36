#pragma once

#include "storage/LocalModel.h"

#include <QUrl>

// The layer of a database model that backs its file up to a chosen place and restores it from one.
// The work runs as backup and restore tasks on the database's queue; they report back here.
class BackupRestoreModel : public LocalModel {
public:
    explicit BackupRestoreModel(const QString &fileName);

    // Posts a backup of the database file to the file address.
    void backupDatabaseToUrl(const QUrl &url);
    // Restores the database file from the file address: posted with true, at once on the calling
    // thread with false.
    void restoreDatabaseFromUrl(const QUrl &url, bool async);

    // Called by the tasks; each posts its update on the main queue.
    void backupDatabaseDidCompleteWithPath(const QString &path);
    void backupDatabaseDidFailWithError(const QString &error);
    // Unloads first, so that the restored file is read by the next load.
    void restoreDatabaseDidCompleteWithPath(const QString &path);
    void restoreDatabaseDidFailWithError(const QString &error);
};
