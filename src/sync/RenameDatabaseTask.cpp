/*
 * Renames one database file when the task runs and tells the database model how it went. The new
 * name is checked before the file is touched.
 */
#include "sync/RenameDatabaseTask.h"

#include "storage/DatabaseUtils.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"

RenameDatabaseTask::RenameDatabaseTask(QString databaseName, QString newName)
    : DatabaseTask(std::move(databaseName)), m_databaseNewName(std::move(newName)) {
    setTheWhat(Storage::TaskCode::Rename);
}

void RenameDatabaseTask::execute() {
    const auto model = std::dynamic_pointer_cast<DatabaseModel>(databaseModel());
    // Without a DatabaseModel there is nobody to report to, so the task ends before any file is
    // moved.
    if (!model)
        return;
    const QString oldFileName = model->fileName();
    const QString newFileName = DatabaseUtils::databaseFileNameForName(m_databaseNewName);
    // The empty name is the main database's: an extra database must never take its place.
    const bool acceptable = !m_databaseNewName.isEmpty() && DatabaseUtils::validateFileNameSuffix(m_databaseNewName) &&
                            !DatabaseManager::hasDatabaseFileNamed(m_databaseNewName, oldFileName);
    // A refused name and a failed move end in the same report to the model.
    if (acceptable && DatabaseUtils::renameFrom(oldFileName, newFileName))
        model->renameDatabaseDidCompleteWithFileName(newFileName);
    else
        model->renameDatabaseDidFail();
}
