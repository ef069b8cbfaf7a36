#include "sync/DatabaseModel.h"

#include "foundation/LogModel.h"
#include "platform/DispatchQueue.h"
#include "storage/DatabaseService.h"
#include "storage/DatabaseUtils.h"
#include "storage/Model.h"
#include "sync/DatabaseManager.h"
#include "sync/RenameDatabaseTask.h"
#include "sync/SyncNames.h"
#include "sync/WebDavDriver.h"

DatabaseModel::DatabaseModel(const QString &fileName) : SyncModel(fileName), m_model(Model::create(*this)) {}

DatabaseModel::~DatabaseModel() {
    // Views may keep the card model longer than its database model.
    m_model->detachDatabaseModel();
}

void DatabaseModel::reset() {
    SyncModel::reset();
    notifyUpdateAsync(Storage::UpdateName::databaseUpdate);
}

void DatabaseModel::renameDatabase(const QString &newName) {
    savePassword(std::nullopt);
    DatabaseService::instance().postTask(std::make_shared<RenameDatabaseTask>(name(), newName));
}

void DatabaseModel::changePassword(const QString &password) {
    if (!isLoaded())
        return;
    LogModel::instance().logArgument(QStringLiteral("Password changed: "), displayName());
    const std::optional<QString> oldPassword = this->password();
    setPassword(password);
    savePassword(password);
    saveDatabase();
    notifyUpdateAsync(Storage::UpdateName::databasePasswordChange);
    if (canSync() && oldPassword)
        changeCloudPassword(*oldPassword);
}

void DatabaseModel::renameDatabaseDidCompleteWithFileName(const QString &fileName) {
    const QString oldName = name();
    setFileName(fileName);
    savePassword(password());
    const QString newName = name();
    // The WebDAV password is kept under the database's name: it must follow the database, or the
    // account would be signed out after the next start.
    if (cloudName() == SyncNames::Kind::webdav)
        WebDavDriver::renamePassword(oldName, newName);
    notifyUpdateAsync(Storage::UpdateName::renameDatabaseCompletion, fileName);
    // The list of databases changes on the main thread only.
    DispatchQueue::main().async(
        [oldName, newName] { DatabaseManager::instance().databaseDidRenameFrom(oldName, newName); });
    // A save posted while the rename ran went to the old name, which no longer resolves: write the
    // file again under the new one so that no edit is lost.
    saveDatabase();
    if (canSync())
        syncDatabase();
}

void DatabaseModel::renameDatabaseDidFail() {
    notifyUpdateAsync(Storage::UpdateName::renameDatabaseFail);
}
