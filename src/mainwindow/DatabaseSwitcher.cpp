/*
 * Unlocks a database asynchronously and makes it current. loadDatabase() registers two observers
 * and starts the load; either outcome reaches loadDidEnd(), which drops the observers and then
 * reports the failure or completes the switch. m_loading also marks a load in progress, so a
 * second request is refused until stopObserving() has cleared it.
 */
#include "mainwindow/DatabaseSwitcher.h"

#include "mainwindow/ExtraPasswordUtils.h"
#include "storage/StorageConstants.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"

#include <QPointer>

DatabaseSwitcher::DatabaseSwitcher(QObject *parent) : QObject(parent) {}

DatabaseSwitcher::~DatabaseSwitcher() {
    stopObserving();
}

bool DatabaseSwitcher::isLoaded(const QString &name) {
    const auto database = DatabaseManager::instance().databaseModelByName(name);
    return database && database->isLoaded();
}

bool DatabaseSwitcher::selectLoadedDatabase(const QString &name) {
    DatabaseManager &manager = DatabaseManager::instance();
    const auto database = manager.databaseModelByName(name);
    if (!database || !database->isLoaded())
        return false;
    // Remembered so that choosing the database that is already current returns false.
    const auto before = manager.currentDatabaseModel();
    manager.setCurrentDatabaseModelWithName(name);
    return manager.currentDatabaseModel() != before;
}

bool DatabaseSwitcher::loadDatabase(const QString &name, const QString &password) {
    const auto database = DatabaseManager::instance().databaseModelByName(name);
    if (!database || !database->isUnloaded() || m_loading)
        return false;
    // Observed before posting: the outcome arrives on the main queue, never before this returns.
    m_loading = database;
    m_loadingName = name;
    QPointer<DatabaseSwitcher> self(this);
    database->addObserver(
        m_observerToken,
        [self](int &, const Update &update) {
            if (self)
                self->loadDidEnd(update, true);
        },
        Storage::UpdateName::loadDatabaseCompletion);
    database->addObserver(
        m_observerToken,
        [self](int &, const Update &update) {
            if (self)
                self->loadDidEnd(update, false);
        },
        Storage::UpdateName::loadDatabaseFail);
    // A refused load is cleaned up here, since m_loading left set would block every later attempt.
    if (!database->loadDatabaseWithPassword(password, true)) {
        stopObserving();
        return false;
    }
    return true;
}

void DatabaseSwitcher::loadDidEnd(const Update &, bool succeeded) {
    // Both are copied before stopObserving() clears the members; the local pointer also keeps the
    // database alive through the rest of the method.
    const std::shared_ptr<DatabaseModel> database = m_loading;
    const QString name = m_loadingName;
    stopObserving();
    if (!database)
        return;
    if (!succeeded) {
        Q_EMIT databaseDidFailToLoad(name, database->displayName());
        return;
    }
    // Selection comes before the sync and the signal, so listeners of databaseDidLoad already find
    // the database current.
    const bool changed = selectLoadedDatabase(name);
    // The password that opened it is kept in the main database, as everywhere an extra one is learnt.
    ExtraPasswordUtils::savePassword(database->password(), name);
    if (database->canSync())
        database->syncDatabase();
    Q_EMIT databaseDidLoad(name, changed);
}

void DatabaseSwitcher::stopObserving() {
    // The observers must be removed while m_loading still points to the database that holds them.
    if (m_loading)
        m_loading->removeObserver(m_observerToken);
    m_loading.reset();
    m_loadingName.clear();
}
