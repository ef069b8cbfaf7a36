#pragma once

#include "storage/DatabaseTask.h"

#include <QUrl>

// Replaces a database file with a file the user chose (task code 5). The old file stays untouched
// until the complete copy takes its place; the configuration file is left as it is. Callers check
// the chosen file's magic first.
class RestoreDatabaseTask : public DatabaseTask {
public:
    RestoreDatabaseTask(QString databaseName, QUrl url);

    QUrl url() const { return m_url; }
    void execute() override;

private:
    QUrl m_url;
};
