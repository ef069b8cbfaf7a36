#pragma once

#include "storage/DatabaseTask.h"

// Writes a loaded database to its file with the password in memory: the document is serialised
// under its lock, then deflated, encrypted and put in place of the file in one step. The model hears
// of the outcome with the save request the task started at ("save_database_completion"). A failure
// goes to the console and to the model ("save_database_fail"); the document in memory keeps the
// changes, and the next save writes the whole document again.
class SaveDatabaseTask : public DatabaseTask {
public:
    explicit SaveDatabaseTask(QString databaseName);

    void execute() override;
};
