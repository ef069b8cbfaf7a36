/*
 * Keeps the list of database models, the name of the current one and the four proxies in step, and
 * reports changes as updates. create() has to run before lookups find anything. On a lock the
 * extra databases' passwords are sealed before the models let go of them;
 * loadExtraDatabasesAsync() later unseals them with the main password and starts the loads. The
 * list mutex is not recursive, so methods leave its scope before they call another method that
 * locks it, move a proxy or post an update.
 */
#include "sync/DatabaseManager.h"

#include "foundation/SettingsModel.h"
#include "platform/Clock.h"
#include "platform/NeverDestroyed.h"
#include "storage/DataSource.h"
#include "storage/DatabaseTask.h"
#include "storage/DatabaseUtils.h"
#include "storage/EraseDataModel.h"
#include "storage/Model.h"
#include "storage/ModelProxy.h"
#include "storage/SealedPasswords.h"
#include "storage/StorageConstants.h"
#include "storage/UnlockModel.h"
#include "sync/DatabaseModel.h"
#include "sync/DatabaseModelProxy.h"

namespace {

constexpr qint64 hourMs = 3600 * 1000;

} // namespace

// Built in two steps because installHooks() uses shared_from_this(), which works only once a
// shared_ptr owns the object and so not in the constructor. The constructor is private, hence
// plain new instead of make_shared.
DatabaseManager &DatabaseManager::instance() {
    static NeverDestroyed<std::shared_ptr<DatabaseManager>> manager([] {
        std::shared_ptr<DatabaseManager> made(new DatabaseManager);
        made->installHooks();
        return made;
    });
    return **manager;
}

DatabaseManager::DatabaseManager()
    : m_mainDatabaseModelProxy(std::make_shared<DatabaseModelProxy>()),
      m_currentDatabaseModelProxy(std::make_shared<DatabaseModelProxy>()),
      m_mainModelProxy(std::make_shared<ModelProxy>()), m_currentModelProxy(std::make_shared<ModelProxy>()),
      m_lastExpiringCardsUpdate(Clock::nowMs()) {}

DatabaseManager::~DatabaseManager() = default;

void DatabaseManager::installHooks() {
    observeUnlockModel(UnlockModel::instance());
}

bool DatabaseManager::mainDatabaseExists() {
    return DatabaseUtils::fileExists(DatabaseUtils::databaseFileNameForName(QString()));
}

// Looks at the files on disk rather than the list, so a database file without a model counts too.
// A file with the suffix "work" matches the name "Work"; exceptFileName itself is compared
// exactly.
bool DatabaseManager::hasDatabaseFileNamed(const QString &databaseName, const QString &exceptFileName) {
    for (const QString &fileName : DatabaseUtils::listDatabases()) {
        if (fileName != exceptFileName &&
            DatabaseUtils::suffixOfFileName(fileName).compare(databaseName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void DatabaseManager::create() {
    // Tests may have replaced the unlock bookkeeping's observer since this manager was made.
    installHooks();
    // Before any database loads: what killed saves left are full copies of a database.
    DatabaseUtils::removeStaleTemporaryFiles();
    updateDatabaseModels();
}

// Makes new models for all databases and selects the main one. The main model goes in first even
// when its file does not exist, since index 0 must be the main database; the loop then skips its
// file so that it is not listed twice.
void DatabaseManager::updateDatabaseModels() {
    const QString mainFileName = DatabaseUtils::databaseFileNameForName(QString());
    QList<std::shared_ptr<DatabaseModel>> models{std::make_shared<DatabaseModel>(mainFileName)};
    for (const QString &fileName : DatabaseUtils::listDatabases()) {
        if (fileName != mainFileName)
            models << std::make_shared<DatabaseModel>(fileName);
    }
    bool currentChanged = false;
    {
        std::lock_guard lock(m_listMutex);
        m_databaseModels = models;
        if (!m_currentDatabaseName.isEmpty()) {
            m_currentDatabaseName.clear();
            currentChanged = true;
        }
    }
    // The proxies move before the updates are posted, so an observer that reads them finds the new
    // models.
    const std::shared_ptr<DatabaseModel> &main = models.first();
    m_mainDatabaseModelProxy->setModel(main, false);
    m_currentDatabaseModelProxy->setModel(main, false);
    m_mainModelProxy->setModel(main->model(), false);
    m_currentModelProxy->setModel(main->model(), false);
    notifyUpdateAsync(Storage::UpdateName::databaseManagerUpdate);
    if (currentChanged)
        notifyUpdateAsync(Storage::UpdateName::currentDatabaseChange);
}

// Returns a copy, so callers can loop without the lock while the list changes, and the models stay
// alive meanwhile.
QList<std::shared_ptr<DatabaseModel>> DatabaseManager::allDatabaseModels() const {
    std::lock_guard lock(m_listMutex);
    return m_databaseModels;
}

std::shared_ptr<DatabaseModel> DatabaseManager::mainDatabaseModel() const {
    std::lock_guard lock(m_listMutex);
    return m_databaseModels.isEmpty() ? nullptr : m_databaseModels.first();
}

std::shared_ptr<DatabaseModel> DatabaseManager::databaseModelByName(const QString &databaseName) const {
    std::lock_guard lock(m_listMutex);
    for (const auto &model : m_databaseModels) {
        if (model->name() == databaseName)
            return model;
    }
    return nullptr;
}

// Repeats the search instead of calling databaseModelByName(), which would lock the same mutex
// again. The main model also stands in while the stored name matches nothing, as between a model's
// renaming and databaseDidRenameFrom().
std::shared_ptr<DatabaseModel> DatabaseManager::currentDatabaseModel() const {
    std::lock_guard lock(m_listMutex);
    for (const auto &model : m_databaseModels) {
        if (model->name() == m_currentDatabaseName)
            return model;
    }
    return m_databaseModels.isEmpty() ? nullptr : m_databaseModels.first();
}

QString DatabaseManager::currentDatabaseName() const {
    std::lock_guard lock(m_listMutex);
    return m_currentDatabaseName;
}

bool DatabaseManager::setCurrentDatabaseModelWithName(const QString &databaseName, bool notifyUpdate) {
    // Looked up before the lock is taken, because the lookup locks the same mutex. The empty name
    // finds the main database.
    const std::shared_ptr<DatabaseModel> model = databaseModelByName(databaseName);
    {
        std::lock_guard lock(m_listMutex);
        if (!model || m_currentDatabaseName == databaseName)
            return false;
        m_currentDatabaseName = databaseName;
    }
    m_currentDatabaseModelProxy->setModel(model, true);
    m_currentModelProxy->setModel(model->model(), true);
    if (notifyUpdate)
        notifyUpdateAsync(Storage::UpdateName::currentDatabaseChange);
    return true;
}

// The name check and the append take the lock separately, which holds together only because the
// list changes on the main thread alone.
bool DatabaseManager::createExtraDatabaseWithName(const QString &databaseName, const QString &password) {
    if (databaseName.isEmpty() || !DatabaseUtils::validateFileNameSuffix(databaseName))
        return false;
    {
        std::lock_guard lock(m_listMutex);
        for (const auto &model : m_databaseModels) {
            if (model->name().compare(databaseName, Qt::CaseInsensitive) == 0)
                return false;
        }
    }
    // Leftovers (a configuration file) go; a database file of that name, in any case, is somebody's
    // data and is never deleted here.
    if (hasDatabaseFileNamed(databaseName))
        return false;
    LocalModel::deleteFiles(databaseName);

    auto model = std::make_shared<DatabaseModel>(DatabaseUtils::databaseFileNameForName(databaseName));
    {
        std::lock_guard lock(m_listMutex);
        // Listed before the database is created, since tasks find their model by name through this
        // list.
        m_databaseModels << model;
    }
    if (!password.isEmpty())
        model->createDatabaseWithPassword(password);
    notifyUpdateAsync(Storage::UpdateName::databaseManagerUpdate);
    return true;
}

bool DatabaseManager::deleteExtraDatabaseWithName(const QString &databaseName) {
    if (databaseName.isEmpty())
        return false;
    const std::shared_ptr<DatabaseModel> model = databaseModelByName(databaseName);
    if (!model)
        return false;
    // Must be asked before the removal: afterwards currentDatabaseModel() falls back to the main
    // model and the comparison would fail.
    const bool wasCurrent = currentDatabaseModel() == model;
    model->deleteDatabase();
    {
        std::lock_guard lock(m_listMutex);
        m_databaseModels.removeAll(model);
    }
    // The stored name is still the deleted one, so the switch to the empty name goes through. Its
    // own notice is suppressed so that the list update is posted ahead of the current-database
    // update.
    if (wasCurrent)
        setCurrentDatabaseModelWithName(QString(), false);
    notifyUpdateAsync(Storage::UpdateName::databaseManagerUpdate);
    if (wasCurrent)
        notifyUpdateAsync(Storage::UpdateName::currentDatabaseChange);
    return true;
}

bool DatabaseManager::loadExtraDatabasesAsync(bool async) {
    // Comes first because a load needs a password, and the sealed ones are put back into memory
    // here.
    restoreSealedPasswords();
    m_loadingExtraDatabases = 0;
    const std::shared_ptr<DatabaseManager> self = shared_from_this();
    for (const auto &model : allDatabaseModels()) {
        if (model->isMainDatabase() || !model->isUnloaded())
            continue;
        // Observed before the load starts, so its result cannot be missed; when no load starts,
        // the observer is taken off again. With three extra databases of which two start loading,
        // the counter reaches 2 and the second report posts the completion.
        model->addObserver(
            self, &DatabaseManager::loadDatabaseDidCompleteOrFail,
            QStringList{Storage::UpdateName::loadDatabaseCompletion, Storage::UpdateName::loadDatabaseFail});
        if (model->loadDatabaseAsync(async))
            ++m_loadingExtraDatabases;
        else
            model->removeObserver(this);
    }
    if (m_loadingExtraDatabases > 0)
        return true;
    notifyUpdateAsync(Storage::UpdateName::loadExtraDatabasesCompleted);
    return false;
}

// Success and failure both count down, so one database that fails to open does not hold up the
// completion. The observer is removed so that a later load of the same model is not counted here.
void DatabaseManager::loadDatabaseDidCompleteOrFail(const Update &update) {
    --m_loadingExtraDatabases;
    if (const auto *model = update.objectAs<std::shared_ptr<LocalModel>>())
        (*model)->removeObserver(this);
    if (m_loadingExtraDatabases == 0)
        notifyUpdateAsync(Storage::UpdateName::loadExtraDatabasesCompleted);
}

// Databases that cannot synchronise or are already doing so are skipped.
void DatabaseManager::syncDatabases() {
    for (const auto &model : allDatabaseModels()) {
        if (model->canSync() && !model->isSyncing())
            model->syncDatabase();
    }
}

void DatabaseManager::syncDatabasesWithBackoff() {
    for (const auto &model : allDatabaseModels()) {
        if (model->canSync() && !model->isSyncing())
            model->syncDatabaseWithBackoff();
    }
}

// A late report from a database that is no longer listed is dropped.
void DatabaseManager::databaseDidUpdate(const QString &databaseName) {
    if (databaseModelByName(databaseName))
        notifyUpdateAsync(Storage::UpdateName::databaseManagerUpdate);
}

// The model already carries the new name when this runs, so the stored name is compared with the
// old one and the model is looked up by the new one.
void DatabaseManager::databaseDidRenameFrom(const QString &oldName, const QString &newName) {
    if (currentDatabaseName() == oldName) {
        // The renamed model is still the current one; only the name that selects it changes.
        {
            std::lock_guard lock(m_listMutex);
            m_currentDatabaseName = newName;
        }
        if (const auto model = databaseModelByName(newName)) {
            m_currentDatabaseModelProxy->setModel(model, true);
            m_currentModelProxy->setModel(model->model(), true);
        }
        notifyUpdateAsync(Storage::UpdateName::databaseManagerUpdate);
        notifyUpdateAsync(Storage::UpdateName::currentDatabaseChange);
        return;
    }
    notifyUpdateAsync(Storage::UpdateName::databaseManagerUpdate);
}

// The deleted models are not reused: the rebuild replaces them with new ones and leaves the main
// database current.
void DatabaseManager::eraseData() {
    for (const auto &model : allDatabaseModels())
        model->deleteDatabase();
    updateDatabaseModels();
}

// Any update not named "lock" is handled as an unlock, so a further kind of update from the
// observed model would start a synchronisation too.
void DatabaseManager::applicationDidUnlock(const Update &update) {
    if (update.name == Storage::UpdateName::lock) {
        applicationDidLock();
        return;
    }
    syncDatabasesWithBackoff();
    updateExpiringCards();
}

// The order matters: releaseAfterLock() makes the models drop their passwords, so these are
// collected and sealed first.
void DatabaseManager::applicationDidLock() {
    const QList<std::shared_ptr<DatabaseModel>> models = allDatabaseModels();
    // The extra databases' passwords are sealed under the main one, so that the unlock that brings
    // it back opens them too.
    QMap<QString, QString> extraPasswords;
    for (const auto &model : models) {
        if (model->isMainDatabase())
            continue;
        if (const std::optional<QString> password = model->password(); password && !password->isEmpty())
            extraPasswords.insert(model->name(), *password);
    }
    const auto main = mainDatabaseModel();
    SealedPasswords::instance().seal(main ? main->password().value_or(QString()) : QString(), extraPasswords);
    extraPasswords.clear();
    for (const auto &model : models)
        model->releaseAfterLock();
}

// Does nothing until the main database is loaded, because its password opens the seal.
void DatabaseManager::restoreSealedPasswords() {
    const auto main = mainDatabaseModel();
    if (!main || !main->isLoaded() || SealedPasswords::instance().isEmpty())
        return;
    const std::optional<QString> mainPassword = main->password();
    if (!mainPassword)
        return;
    const QMap<QString, QString> passwords = SealedPasswords::instance().open(*mainPassword);
    for (auto it = passwords.cbegin(); it != passwords.cend(); ++it) {
        const auto model = databaseModelByName(it.key());
        // A password already in memory is not overwritten, and names that have left the list are
        // passed over.
        if (model && model->isUnloaded() && !model->password())
            model->restorePassword(it.value());
    }
}

void DatabaseManager::observeUnlockModel(ObservableModel &unlockModel) {
    unlockModel.addObserver(shared_from_this(), &DatabaseManager::applicationDidUnlock);
}

// The division drops part hours: with a limit of 13, an interval of 12 hours 59 minutes gives 12
// and returns, while 13 hours gives 13 and refreshes. The time is recorded even if there was no
// model to refresh.
void DatabaseManager::updateExpiringCards() {
    const qint64 now = Clock::nowMs();
    if ((now - m_lastExpiringCardsUpdate) / hourMs < Storage::expiringCardsRefreshHours)
        return;
    if (const auto model = currentDatabaseModel())
        model->model()->simulateUpdate();
    m_lastExpiringCardsUpdate = now;
}
