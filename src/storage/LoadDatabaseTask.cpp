/*
 * Takes a database from file to loaded document and reports each stage to its LocalModel. The slow
 * file work comes first, and the document lock is taken just for parsing and scoring.
 */
#include "storage/LoadDatabaseTask.h"

#include "foundation/XDatabase.h"
#include "storage/DatabaseUtils.h"
#include "storage/LocalModel.h"

LoadDatabaseTask::LoadDatabaseTask(QString databaseName, QString password)
    : DatabaseTask(std::move(databaseName)), m_password(std::move(password)) {
    setTheWhat(Storage::TaskCode::Load);
}

void LoadDatabaseTask::execute() {
    const std::shared_ptr<LocalModel> model = databaseModel();
    if (!model || model->isLoaded())
        return;
    model->loadDatabaseDidStart();

    Error error;
    const std::optional<QByteArray> bytes = DatabaseUtils::loadDatabaseFromFile(model->fileName(), m_password, &error);
    if (!bytes) {
        model->loadDatabaseDidFailWithError(error);
        return;
    }

    bool scored = false;
    // Takes the document lock; there must be no return between here and the release below.
    const std::shared_ptr<XDatabase> database = model->getDatabase();
    const bool parsed = database->parseData(*bytes, &error);
    if (parsed)
        scored = scoreDatabase(*database);
    // Released on success and failure alike, before the outcome is reported. No update is asked
    // for here, since the reports post their own.
    model->releaseDatabaseAndNotifyUpdate(false);

    if (parsed)
        model->loadDatabaseDidCompleteWithPassword(m_password, scored);
    else
        model->loadDatabaseDidFailWithError(error);
}

bool LoadDatabaseTask::scoreDatabase(XDatabase &database) {
    return database.score();
}
