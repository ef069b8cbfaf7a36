#pragma once

#include "storage/DatabaseServiceTask.h"

// Wipes everything the application keeps and then asks it to quit (task code 1). Posted, it first
// drops every queued task of every database, and runs on the main database's queue, handing the
// wipe itself to the main thread.
class EraseDataTask : public DatabaseServiceTask {
public:
    qint64 what() const override { return Storage::TaskCode::Erase; }
    qint64 removeDuplicatesStrategy() const override { return Storage::DuplicateRule::Everything; }
    void execute() override;
};
