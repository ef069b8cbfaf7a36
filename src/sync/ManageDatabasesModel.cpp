/*
 * Turns the database manager's models into a list of immutable snapshots and answers lookups on
 * it. A manager update reaches databaseManagerDidUpdate(), which rebuilds the list and then
 * announces it, so a listener woken by the announcement reads the new state. The name check and
 * the password lookup bypass the snapshots and ask the manager directly.
 */
#include "sync/ManageDatabasesModel.h"

#include "platform/NeverDestroyed.h"
#include "storage/DatabaseUtils.h"
#include "storage/StorageConstants.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"

ManageDatabasesModel &ManageDatabasesModel::instance() {
    static NeverDestroyed<std::shared_ptr<ManageDatabasesModel>> model([] {
        // The constructor is private, so std::make_shared cannot be used here.
        std::shared_ptr<ManageDatabasesModel> made(new ManageDatabasesModel);
        made->rebuild();
        DatabaseManager::instance().addObserver(made, &ManageDatabasesModel::databaseManagerDidUpdate);
        return made;
    });
    return **model;
}

ManageDatabasesModel::ManageDatabasesModel() = default;
ManageDatabasesModel::~ManageDatabasesModel() = default;

// The new list is built apart and replaces the old one at the end; a snapshot that a window still
// holds stays valid through its shared pointer.
void ManageDatabasesModel::rebuild() {
    const DatabaseManager &manager = DatabaseManager::instance();
    QList<std::shared_ptr<const MDatabase>> databases;
    for (const auto &model : manager.allDatabaseModels())
        databases << std::make_shared<const MDatabase>(*model);
    const auto current = manager.currentDatabaseModel();
    m_currentDatabaseName = current ? current->name() : QString();
    m_databases = databases;
}

void ManageDatabasesModel::updateDatabases() {
    rebuild();
    notifyUpdateAsync(Storage::UpdateName::manageDatabasesUpdate);
}

void ManageDatabasesModel::databaseManagerDidUpdate(const Update &) {
    updateDatabases();
}

std::shared_ptr<const MDatabase> ManageDatabasesModel::databaseAtIndex(qint64 index) const {
    if (index < 0 || index >= databaseCount())
        return nullptr;
    return m_databases.at(index);
}

std::shared_ptr<const MDatabase> ManageDatabasesModel::mainDatabase() const {
    return databaseAtIndex(0);
}

// None only when the list is empty: an unmatched name falls back to entry 0.
std::shared_ptr<const MDatabase> ManageDatabasesModel::currentDatabase() const {
    for (const auto &database : m_databases) {
        if (database->name() == m_currentDatabaseName)
            return database;
    }
    return mainDatabase();
}

// With three databases there are two extra ones, and extra index 1 is list entry 2.
std::shared_ptr<const MDatabase> ManageDatabasesModel::extraDatabaseAtIndex(qint64 index) const {
    Q_ASSERT(index >= 0 && index < extraDatabaseCount());
    return databaseAtIndex(index + 1);
}

bool ManageDatabasesModel::databaseWithNameAlreadyExists(const QString &name) {
    // Names that differ only in letter case denote the same files.
    for (const auto &model : DatabaseManager::instance().allDatabaseModels()) {
        if (model->name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool ManageDatabasesModel::validateDatabaseName(const QString &name) {
    return DatabaseUtils::validateFileNameSuffix(name);
}

std::optional<QString> ManageDatabasesModel::passwordForDatabase(const QString &name) {
    const auto model = DatabaseManager::instance().databaseModelByName(name);
    // An unlisted name stops a build with assertions; otherwise it is answered like a closed
    // database.
    Q_ASSERT(model);
    if (!model || !model->isLoaded())
        return std::nullopt;
    return model->password();
}
