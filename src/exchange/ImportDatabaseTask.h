#pragma once

#include "storage/DatabaseTask.h"

class XDatabase;

// Merges a finished import document into a loaded database on the database's queue, saves (at once,
// not queued) and synchronises when that changed anything, and announces "import_database_completion"
// with the save's error when the save failed (no synchronisation then). An import is
// no card-model transaction: the card model re-reads the whole document on "database_update". Does
// nothing for a database that is gone or not loaded.
class ImportDatabaseTask : public DatabaseTask {
public:
    ImportDatabaseTask(QString databaseName, std::shared_ptr<XDatabase> database);

    const std::shared_ptr<XDatabase> &database() const { return m_database; }
    void execute() override;

protected:
    // Merges the import document into the database's document, item by item; true when the document
    // changed. Called with the document's lock held.
    virtual bool mergeDatabase(XDatabase &database, XDatabase &imported);

private:
    std::shared_ptr<XDatabase> m_database;
};
