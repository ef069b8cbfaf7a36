#pragma once

#include "storage/StorageConstants.h"

#include <QString>

// A unit of work posted to DatabaseService. Subclasses say which database it is for, its task code,
// how long after posting it starts, and which queued tasks it makes redundant.
class DatabaseServiceTask {
public:
    virtual ~DatabaseServiceTask() = default;

    // The database the task runs for; the main database has the empty name.
    virtual QString databaseName() const { return QString(); }
    // The task code (Storage::TaskCode); tasks of one code and database are duplicates.
    virtual qint64 what() const { return Storage::TaskCode::None; }
    // Milliseconds between posting and starting.
    virtual double delay() const { return 0; }
    // Storage::DuplicateRule; any other value removes nothing.
    virtual qint64 removeDuplicatesStrategy() const { return Storage::DuplicateRule::SameCodeAndDatabase; }
    // The work, run on the database's serial queue.
    virtual void execute() {}
};
