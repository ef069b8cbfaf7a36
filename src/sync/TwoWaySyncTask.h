#pragma once

#include "sync/SyncTask.h"

#include <QString>
#include <optional>

// The two-way synchronisation of a database with its cloud copy, opening the copy with the cloud
// password it was created with (kept for every run of the task).
class TwoWaySyncTask : public SyncTask {
public:
    TwoWaySyncTask(QString databaseName, std::optional<QString> cloudPassword);

    const std::optional<QString> &cloudPassword() const { return m_cloudPassword; }

    bool syncDatabase(SyncModel &model, Error *error) override;

private:
    std::optional<QString> m_cloudPassword;
};
