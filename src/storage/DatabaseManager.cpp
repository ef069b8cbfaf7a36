/*
 * Keeps the list of database models, the main one first, and the name that selects the current
 * one. create() fills the list from the files in the database directory; until then it is empty
 * and lookups find nothing. Observers can hold the four proxies while the models behind them
 * change: whatever alters the selection switches the proxies first and posts its updates after.
 * One mutex covers the list and the current name, and it is released before proxies are switched
 * or updates posted. Tasks and models reach the manager through hooks that go by database name.
 */
#include "storage/DatabaseManager.h"

#include "platform/Clock.h"
#include "storage/DatabaseModel.h"
#include "storage/DatabaseModelProxy.h"
#include "storage/DatabaseTask.h"
#include "storage/DatabaseUtils.h"
#include "storage/Model.h"
#include "storage/ModelProxy.h"
#include "foundation/SettingsModel.h"
#include "storage/StorageConstants.h"

namespace {
constexpr qint64 hourMs = 3600 * 1000;
}

DatabaseManager &DatabaseManager::instance() {
    // Never destroyed: tasks may still look databases up while static objects are torn down.
    static DatabaseManager *manager = [] {
        // The shared_ptr itself lives on the heap and is not deleted, so its count cannot reach
        // zero. It must own the manager before installHooks() runs, because weak_from_this()
        // yields an empty pointer until then; that is also why the constructor cannot install the
        // hooks.
        auto *holder = new std::shared_ptr<DatabaseManager>(new DatabaseManager);
        (*holder)->installHooks();
        return holder->get();
    }();
    return *manager;
}

// The refresh clock starts at construction, so the first refresh of expiring cards comes a full
// interval later, not at the first unlock.
DatabaseManager::DatabaseManager()
    : mainDatabaseModelProxy_(std::make_shared<DatabaseModelProxy>()),
      currentDatabaseModelProxy_(std::make_shared<DatabaseModelProxy>()),
      mainModelProxy_(std::make_shared<ModelProxy>()), currentModelProxy_(std::make_shared<ModelProxy>()),
      lastExpiringCardsUpdate_(Clock::nowMs()) {}

DatabaseManager::~DatabaseManager() = default;

void DatabaseManager::installHooks() {
    // The hooks hold the manager weakly, so they do not prolong its life. Once it is gone, the
    // resolver answers with no model and the notifier does nothing.
    const std::weak_ptr<DatabaseManager> weak = weak_from_this();
    DatabaseTask::setModelResolver([weak](const QString &databaseName) -> std::shared_ptr<LocalModel> {
        const auto manager = weak.lock();
        return manager ? manager->databaseModelByName(databaseName) : nullptr;
    });
    LocalModel::setDatabaseManagerNotifier([weak](const QString &databaseName) {
        if (const auto manager = weak.lock())
            manager->databaseDidUpdate(databaseName);
    });
    SettingsModel::setMainDatabaseExistsHook([] { return DatabaseManager::mainDatabaseExists(); });
}

// Asks the file system and not the list, because the list holds a main model even when there is no
// main file.
bool DatabaseManager::mainDatabaseExists() {
    return DatabaseUtils::fileExists(DatabaseUtils::databaseFileNameForName(QString()));
}

// Ignoring case makes "work" clash with an existing "Work", which would be the same file on a
// case-insensitive file system. exceptFileName is left out of the search and is compared exactly,
// case included.
bool DatabaseManager::hasDatabaseFileNamed(const QString &databaseName, const QString &exceptFileName) {
    for (const QString &fileName : DatabaseUtils::listDatabases()) {
        if (fileName != exceptFileName &&
            DatabaseUtils::suffixOfFileName(fileName).compare(databaseName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void DatabaseManager::create() {
    // Tests and tools may have replaced the hooks since this manager was made.
    installHooks();
    updateDatabaseModels();
}

// Rebuilds the list with new model objects, so models handed out earlier are no longer found by
// name. The selection goes back to the main database.
void DatabaseManager::updateDatabaseModels() {
    const QString mainFileName = DatabaseUtils::databaseFileNameForName(QString());
    // The main model is listed first even when its file does not exist yet; mainDatabaseModel()
    // and the fallback in currentDatabaseModel() rely on that place.
    QList<std::shared_ptr<DatabaseModel>> models{std::make_shared<DatabaseModel>(mainFileName)};
    for (const QString &fileName : DatabaseUtils::listDatabases()) {
        // An existing main file is in the directory listing too, and without this test it would
        // get a second model.
        if (fileName != mainFileName)
            models << std::make_shared<DatabaseModel>(fileName);
    }
    bool currentChanged = false;
    {
        std::lock_guard lock(listMutex_);
        databaseModels_ = models;
        if (!currentDatabaseName_.isEmpty()) {
            currentDatabaseName_.clear();
            currentChanged = true;
        }
    }
    // Refers to the local list, not to databaseModels_, so it stays valid after the lock is
    // released.
    const std::shared_ptr<DatabaseModel> &main = models.first();
    mainDatabaseModelProxy_->setModel(main, false);
    currentDatabaseModelProxy_->setModel(main, false);
    mainModelProxy_->setModel(main->model(), false);
    currentModelProxy_->setModel(main->model(), false);
    notifyUpdateAsync(Storage::UpdateName::databaseManagerUpdate);
    if (currentChanged)
        notifyUpdateAsync(Storage::UpdateName::currentDatabaseChange);
}

// Returns a copy, so callers can loop without the lock while databases are added or removed, and
// the shared pointers keep each model alive meanwhile.
QList<std::shared_ptr<DatabaseModel>> DatabaseManager::allDatabaseModels() const {
    std::lock_guard lock(listMutex_);
    return databaseModels_;
}

std::shared_ptr<DatabaseModel> DatabaseManager::mainDatabaseModel() const {
    std::lock_guard lock(listMutex_);
    return databaseModels_.isEmpty() ? nullptr : databaseModels_.first();
}

// Matches the name exactly, case included, unlike the checks made when a database is created. The
// empty name finds the main database.
std::shared_ptr<DatabaseModel> DatabaseManager::databaseModelByName(const QString &databaseName) const {
    std::lock_guard lock(listMutex_);
    for (const auto &model : databaseModels_) {
        if (model->name() == databaseName)
            return model;
    }
    return nullptr;
}

// Falls back to the main model when no listed model bears the current name; the result is null
// only while the list is empty.
std::shared_ptr<DatabaseModel> DatabaseManager::currentDatabaseModel() const {
    std::lock_guard lock(listMutex_);
    for (const auto &model : databaseModels_) {
        if (model->name() == currentDatabaseName_)
            return model;
    }
    return databaseModels_.isEmpty() ? nullptr : databaseModels_.first();
}

QString DatabaseManager::currentDatabaseName() const {
    std::lock_guard lock(listMutex_);
    return currentDatabaseName_;
}

bool DatabaseManager::setCurrentDatabaseModelWithName(const QString &databaseName, bool notifyUpdate) {
    // Looked up before locking, because databaseModelByName() takes listMutex_ itself.
    const std::shared_ptr<DatabaseModel> model = databaseModelByName(databaseName);
    {
        std::lock_guard lock(listMutex_);
        if (!model || currentDatabaseName_ == databaseName)
            return false;
        currentDatabaseName_ = databaseName;
    }
    currentDatabaseModelProxy_->setModel(model, true);
    currentModelProxy_->setModel(model->model(), true);
    if (notifyUpdate)
        notifyUpdateAsync(Storage::UpdateName::currentDatabaseChange);
    return true;
}

bool DatabaseManager::createExtraDatabaseWithName(const QString &databaseName, const QString &password) {
    if (databaseName.isEmpty() || !DatabaseUtils::validateFileNameSuffix(databaseName))
        return false;
    {
        std::lock_guard lock(listMutex_);
        // The directory check below is not enough: a database can be listed before it has a file,
        // for instance when it was created with an empty password.
        for (const auto &model : databaseModels_) {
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
        // Listed before its database is created, so that tasks and update notices, which look the
        // model up by name, can find it.
        std::lock_guard lock(listMutex_);
        databaseModels_ << model;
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
    // Must be asked before the model is unlisted: afterwards currentDatabaseModel() falls back to
    // the main model and the comparison would fail.
    const bool wasCurrent = currentDatabaseModel() == model;
    model->deleteDatabase();
    {
        std::lock_guard lock(listMutex_);
        databaseModels_.removeAll(model);
    }
    // The empty name selects the main database. Passing false holds its notice back, so that
    // currentDatabaseChange is posted after databaseManagerUpdate.
    if (wasCurrent)
        setCurrentDatabaseModelWithName(QString(), false);
    notifyUpdateAsync(Storage::UpdateName::databaseManagerUpdate);
    if (wasCurrent)
        notifyUpdateAsync(Storage::UpdateName::currentDatabaseChange);
    return true;
}

// Returns true if at least one load started; the completion update then follows the last result.
// With nothing to load it is posted at once and the result is false. Of three extra databases with
// one already loaded, two are counted.
bool DatabaseManager::loadExtraDatabasesAsync(bool async) {
    loadingExtraDatabases_ = 0;
    const std::shared_ptr<DatabaseManager> self = shared_from_this();
    for (const auto &model : allDatabaseModels()) {
        if (model->isMainDatabase() || !model->isUnloaded())
            continue;
        // Observed before the load starts, so that an early result is not missed. If the load does
        // not start, the observer is removed again; otherwise a later load would count down a
        // result that was not counted up.
        model->addObserver(
            self, &DatabaseManager::loadDatabaseDidCompleteOrFail,
            QStringList{Storage::UpdateName::loadDatabaseCompletion, Storage::UpdateName::loadDatabaseFail});
        if (model->loadDatabaseAsync(async))
            ++loadingExtraDatabases_;
        else
            model->removeObserver(this);
    }
    if (loadingExtraDatabases_ > 0)
        return true;
    notifyUpdateAsync(Storage::UpdateName::loadExtraDatabasesCompleted);
    return false;
}

// Success and failure both count as done. Each model is unobserved after its first result, so that
// later loads do not disturb the count.
void DatabaseManager::loadDatabaseDidCompleteOrFail(const Update &update) {
    --loadingExtraDatabases_;
    if (const auto *model = update.objectAs<std::shared_ptr<LocalModel>>())
        (*model)->removeObserver(this);
    if (loadingExtraDatabases_ == 0)
        notifyUpdateAsync(Storage::UpdateName::loadExtraDatabasesCompleted);
}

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

// Updates from databases that are no longer listed are dropped.
void DatabaseManager::databaseDidUpdate(const QString &databaseName) {
    if (databaseModelByName(databaseName))
        notifyUpdateAsync(Storage::UpdateName::databaseManagerUpdate);
}

// Expects the renamed model to bear newName already, since the lookup below goes by the model's
// own name; without a match the proxies keep what they have.
void DatabaseManager::databaseDidRenameFrom(const QString &oldName, const QString &newName) {
    if (currentDatabaseName() == oldName) {
        // The renamed model is still the current one; only the name that selects it changes.
        {
            // With the old name left in place no model would match, and currentDatabaseModel()
            // would fall back to the main database.
            std::lock_guard lock(listMutex_);
            currentDatabaseName_ = newName;
        }
        if (const auto model = databaseModelByName(newName)) {
            currentDatabaseModelProxy_->setModel(model, true);
            currentModelProxy_->setModel(model->model(), true);
        }
        notifyUpdateAsync(Storage::UpdateName::databaseManagerUpdate);
        notifyUpdateAsync(Storage::UpdateName::currentDatabaseChange);
        return;
    }
    notifyUpdateAsync(Storage::UpdateName::databaseManagerUpdate);
}

void DatabaseManager::eraseData() {
    for (const auto &model : allDatabaseModels())
        model->deleteDatabase();
    // Lists whatever files remain, and in any case a new main model, selected as current.
    updateDatabaseModels();
}

void DatabaseManager::applicationDidUnlock(const Update &) {
    syncDatabasesWithBackoff();
    updateExpiringCards();
}

void DatabaseManager::observeUnlockModel(ObservableModel &unlockModel) {
    unlockModel.addObserver(shared_from_this(), &DatabaseManager::applicationDidUnlock);
}

void DatabaseManager::updateExpiringCards() {
    const qint64 now = Clock::nowMs();
    // Integer division counts whole hours only: 3599999 ms is 0 hours and 3600000 ms is 1.
    if ((now - lastExpiringCardsUpdate_) / hourMs < Storage::expiringCardsRefreshHours)
        return;
    if (const auto model = currentDatabaseModel())
        model->model()->simulateUpdate();
    lastExpiringCardsUpdate_ = now;
}
