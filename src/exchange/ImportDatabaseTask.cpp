#include "exchange/ImportDatabaseTask.h"

#include "exchange/ExportImportModel.h"
#include "foundation/XDatabase.h"
#include "storage/SaveDatabaseTask.h"

ImportDatabaseTask::ImportDatabaseTask(QString databaseName, std::shared_ptr<XDatabase> database)
    : DatabaseTask(std::move(databaseName)), m_database(std::move(database)) {
    setTheWhat(Storage::TaskCode::Import);
}

void ImportDatabaseTask::execute() {
    const auto model = std::dynamic_pointer_cast<ExportImportModel>(databaseModel());
    if (!model || !model->isLoaded() || !m_database)
        return;

    // Scored before the database's lock is taken: scoring a large import is most of the merge's work,
    // and nobody reads the import document once it is handed over.
    m_database->scoreCompactly();
    const std::shared_ptr<XDatabase> document = model->getDatabase();
    const bool changed = mergeDatabase(*document, *m_database);
    model->releaseDatabaseAndNotifyUpdate(changed);
    // The import document may be large; it is not needed once merged.
    m_database.reset();
    Error saveError;
    if (changed) {
        // Saved here, on this queue, rather than queued after this task: the completion then tells
        // whether the cards reached the file, and a failed save is a failed import (a full disk, a
        // document too large to save), which the wizard and the command line report.
        SaveDatabaseTask(databaseName()).execute();
        saveError = model->lastSaveError();
        if (saveError.isNull() && model->canSync())
            model->syncDatabase();
    }
    model->importDatabaseDidComplete(saveError);
}

bool ImportDatabaseTask::mergeDatabase(XDatabase &database, XDatabase &imported) {
    return database.mergeWithDatabase(imported);
}
