#include "exchange/ImportDatabaseTask.h"

#include "exchange/ExportImportModel.h"
#include "foundation/XDatabase.h"

ImportDatabaseTask::ImportDatabaseTask(QString databaseName, std::shared_ptr<XDatabase> database)
    : DatabaseTask(std::move(databaseName)), m_database(std::move(database)) {
    setTheWhat(Storage::TaskCode::Import);
}

void ImportDatabaseTask::execute() {
    const auto model = std::dynamic_pointer_cast<ExportImportModel>(databaseModel());
    if (!model || !model->isLoaded() || !m_database)
        return;

    const std::shared_ptr<XDatabase> document = model->getDatabase();
    const bool changed = mergeDatabase(*document, *m_database);
    if (changed) {
        model->saveDatabase();
        if (model->canSync())
            model->syncDatabase();
    }
    model->releaseDatabaseAndNotifyUpdate(changed);
    model->importDatabaseDidComplete();
    // The import document may be large; it is not needed once merged.
    m_database.reset();
}

bool ImportDatabaseTask::mergeDatabase(XDatabase &database, XDatabase &imported) {
    return database.mergeWithDatabase(imported);
}
