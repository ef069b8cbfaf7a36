/*
 * Holds one database's document, password, load state and configuration, and turns requests to
 * load, save or release it into tasks. A load task reports back through loadDatabaseDidStart and
 * then the complete or fail method, which settle state and password before posting updates. The
 * document is borrowed with getDatabase and given back with releaseDatabaseAndNotifyUpdate; a
 * separate mutex guards the file name, the password and the last save error.
 */
#include "storage/LocalModel.h"

#include "foundation/LogModel.h"
#include "foundation/XDatabase.h"
#include "platform/Strings.h"
#include "storage/DatabaseConfig.h"
#include "storage/DatabaseService.h"
#include "storage/DatabaseUtils.h"
#include "storage/LoadDatabaseTask.h"
#include "storage/PasswordStore.h"
#include "storage/ReleaseDatabaseTask.h"
#include "storage/SaveDatabaseTask.h"
#include "storage/UnlockModel.h"

Seam<std::function<void(const QString &)>> LocalModel::databaseManagerNotifierSeam("database list notifier");

LocalModel::LocalModel(const QString &fileName)
    : m_database(std::make_shared<XDatabase>()),
      m_config(std::make_shared<DatabaseConfig>(DatabaseUtils::suffixOfFileName(fileName))), m_fileName(fileName) {}

LocalModel::~LocalModel() = default;

QString LocalModel::fileName() const {
    std::lock_guard lock(m_fieldsMutex);
    return m_fileName;
}

void LocalModel::setFileName(const QString &fileName) {
    {
        std::lock_guard lock(m_fieldsMutex);
        m_fileName = fileName;
    }
    // Runs after the field mutex is released; the configuration goes by the name part of the file
    // name, as the constructor set it up.
    m_config->renameConfig(DatabaseUtils::suffixOfFileName(fileName));
}

QString LocalModel::name() const {
    return DatabaseUtils::suffixOfFileName(fileName());
}

QString LocalModel::displayName() const {
    const QString databaseName = name();
    return databaseName.isEmpty() ? Strings::localized(QStringLiteral("main_database_name")) : databaseName;
}

QString LocalModel::path() const {
    return DatabaseUtils::pathForFileName(fileName());
}

qint64 LocalModel::size() const {
    return DatabaseUtils::sizeOfFile(fileName());
}

bool LocalModel::databaseExists() const {
    return DatabaseUtils::fileExists(fileName());
}

// The main database is the one with an empty name, which is why displayName needs a localized text
// for it.
bool LocalModel::isMainDatabase() const {
    return name().isEmpty();
}

std::optional<QString> LocalModel::password() const {
    std::lock_guard lock(m_fieldsMutex);
    return m_password;
}

void LocalModel::setPassword(const std::optional<QString> &password) {
    std::lock_guard lock(m_fieldsMutex);
    m_password = password;
}

// Returns with the document lock held. Each call must be matched by
// releaseDatabaseAndNotifyUpdate, or other threads that want the document stay blocked.
std::shared_ptr<XDatabase> LocalModel::getDatabase() {
    m_lock.lock();
    return m_database;
}

void LocalModel::releaseDatabaseAndNotifyUpdate(bool notifyUpdate) {
    m_lock.unlock();
    if (notifyUpdate)
        notifyUpdateAsync(Storage::UpdateName::databaseUpdate);
}

// Waits for the document lock, so the document is not swapped between another thread's getDatabase
// and its release. Whoever still holds the old pointer keeps the old document alive.
void LocalModel::replaceDatabase(std::shared_ptr<XDatabase> database) {
    std::lock_guard lock(m_lock);
    m_database = std::move(database);
}

// A password in memory proves nothing until a load has succeeded, since restorePassword can set
// one beforehand; hence the check for a loaded database.
bool LocalModel::validatePassword(const QString &password) const {
    if (!isLoaded())
        return false;
    const std::optional<QString> current = this->password();
    return current && *current == password;
}

void LocalModel::createDatabaseWithPassword(const QString &password) {
    LogModel::instance().logArgument(QStringLiteral("Database created: "), displayName());
    auto database = std::make_shared<XDatabase>();
    // Filled before it is swapped in, so getDatabase cannot hand out a half-filled document.
    database->populate();
    replaceDatabase(std::move(database));
    m_loadState = Storage::LoadState::Loaded;
    setPassword(password);
    notifyUpdateAsync(Storage::UpdateName::databaseUpdate);
    notifyDatabaseManager();
    savePassword(password);
    saveDatabase();
}

bool LocalModel::keepsPasswordInKeychain() const {
    return !isMainDatabase() || UnlockModel::needsStoredMainPassword();
}

// Stores or erases: a missing or empty password, or a main database that needs none stored,
// removes the entry. Passing none is therefore how reset and a failed load clear it.
void LocalModel::savePassword(const std::optional<QString> &password) {
    if (password && !password->isEmpty() && keepsPasswordInKeychain())
        PasswordStore::instance().savePassword(*password, name());
    else
        PasswordStore::instance().eraseDataForDatabaseName(name());
}

// Tries the password in memory first, then the stored one. False can mean that no password was
// found, that the database is already loaded or that the load ran at once.
bool LocalModel::loadDatabaseAsync(bool async) {
    std::optional<QString> candidate = password();
    if (!candidate || candidate->isEmpty())
        candidate = PasswordStore::instance().loadPasswordForDatabaseName(name());
    if (!candidate || candidate->isEmpty())
        return false;
    return loadDatabaseWithPassword(*candidate, async);
}

// True says only that a task was posted. After a load on the calling thread the answer is false
// whatever the outcome, so the caller must look at the load state.
bool LocalModel::loadDatabaseWithPassword(const QString &password, bool async) {
    if (isLoaded())
        return false;
    LogModel::instance().logArgument(QStringLiteral("Loading database: "), displayName());
    auto task = std::make_shared<LoadDatabaseTask>(name(), password);
    if (async) {
        DatabaseService::instance().postTask(std::move(task));
        return true;
    }
    task->execute();
    return false;
}

void LocalModel::saveDatabase() {
    // Counted before the task is posted, so the number already includes this request when the task
    // runs.
    ++m_saveRequests;
    DatabaseService::instance().postTask(std::make_shared<SaveDatabaseTask>(name()));
}

Error LocalModel::lastSaveError() const {
    std::lock_guard lock(m_fieldsMutex);
    return m_lastSaveError;
}

namespace {
// Raises the value and never lowers it, so reports arriving out of order do no harm: at 5, a 3
// changes nothing and a 7 is stored. A failed exchange reloads the current value into now, and the
// loop ends if another thread has gone past the target.
void raiseTo(std::atomic<quint64> &value, quint64 to) {
    quint64 now = value.load();
    while (now < to && !value.compare_exchange_weak(now, to)) {
    }
}
} // namespace

void LocalModel::saveDatabaseDidComplete(quint64 request) {
    {
        std::lock_guard lock(m_fieldsMutex);
        m_lastSaveError = Error();
    }
    // The error is cleared and the number raised before the update is posted, so observers find
    // both settled.
    raiseTo(m_savedRequest, request);
    notifyUpdateAsync(Storage::UpdateName::saveDatabaseCompletion);
}

void LocalModel::saveDatabaseDidFailWithError(const Error &error, quint64 request) {
    {
        std::lock_guard lock(m_fieldsMutex);
        m_lastSaveError = error;
    }
    raiseTo(m_failedRequest, request);
    notifyUpdateAsync(Storage::UpdateName::saveDatabaseFail, error);
}

// Forgets everything about the database: document, password in memory, stored password and
// configuration values. Compare unloadDatabase, which drops only the document, and releaseForLock,
// which leaves the stored password.
void LocalModel::reset() {
    m_loadState = Storage::LoadState::Unloaded;
    m_loadDatabaseError = 0;
    replaceDatabase(std::make_shared<XDatabase>());
    setPassword(std::nullopt);
    savePassword(std::nullopt);
    m_config->reset();
    notifyUpdateAsync(Storage::UpdateName::databaseUpdate);
}

// Password and configuration stay, so loadDatabaseAsync can open the database again without
// asking.
void LocalModel::unloadDatabase() {
    replaceDatabase(std::make_shared<XDatabase>());
    m_loadState = Storage::LoadState::Unloaded;
    m_loadDatabaseError = 0;
    notifyUpdateAsync(Storage::UpdateName::databaseUpdate);
}

// A password alone is reason enough to post the task, because it can be in memory with no document
// loaded.
void LocalModel::releaseAfterLock() {
    if (isUnloaded() && !password())
        return;
    DatabaseService::instance().postTask(std::make_shared<ReleaseDatabaseTask>(name()));
}

void LocalModel::releaseForLock() {
    // An unlock that came before this task keeps everything; the next lock posts a new one.
    if (!UnlockModel::instance().isLocked())
        return;
    // Read before the state is overwritten below; without a loaded document there is nothing for
    // views to drop and no update is posted.
    const bool wasLoaded = isLoaded();
    // The old document goes once its last holder lets go of it; views drop theirs on the update.
    replaceDatabase(std::make_shared<XDatabase>());
    m_loadState = Storage::LoadState::Unloaded;
    m_loadDatabaseError = 0;
    setPassword(std::nullopt);
    if (wasLoaded)
        notifyUpdateAsync(Storage::UpdateName::databaseUpdate);
}

// An empty password is ignored, so it cannot replace one already held.
void LocalModel::restorePassword(const QString &password) {
    if (!password.isEmpty())
        setPassword(password);
}

void LocalModel::deleteDatabase() {
    deleteFiles(name());
    reset();
    // Comes after reset, which still works on the configuration.
    m_config->deleteConfig();
    LogModel::instance().logArgument(QStringLiteral("Database deleted: "), displayName());
}

void LocalModel::deleteFiles(const QString &databaseName) {
    DatabaseUtils::deleteFile(DatabaseUtils::databaseFileNameForName(databaseName));
    DatabaseUtils::deleteFile(DatabaseUtils::configFileNameForName(databaseName));
}

// The handler is copied out and the copy is called; with none plugged in, nothing happens.
void LocalModel::notifyDatabaseManager() {
    const std::function<void(const QString &)> handler = databaseManagerNotifierSeam.copy();
    if (handler)
        handler(name());
}

void LocalModel::loadDatabaseDidStart() {
    m_loadState = Storage::LoadState::Loading;
    notifyUpdateAsync(Storage::UpdateName::loadDatabaseStart, shared_from_this());
}

void LocalModel::loadDatabaseDidCompleteWithPassword(const QString &password, bool scored) {
    LogModel::instance().logArgument(QStringLiteral("Database loaded: "), displayName());
    m_loadState = Storage::LoadState::Loaded;
    m_loadDatabaseError = 0;
    setPassword(password);
    // Applies the storing rule again: a successful load of a main database that needs no stored
    // password erases any entry left from before.
    savePassword(password);
    notifyUpdateAsync(Storage::UpdateName::databaseUpdate);
    notifyUpdateAsync(Storage::UpdateName::loadDatabaseCompletion, shared_from_this());
    notifyDatabaseManager();
    // Re-scored cards are written back at once rather than with the next edit.
    if (scored)
        saveDatabase();
}

// The state goes back to unloaded, so another attempt with a new password is possible; the error
// code stays until a later load, unload or reset clears it.
void LocalModel::loadDatabaseDidFailWithError(const Error &error) {
    LogModel::instance().logArgument(QStringLiteral("Failed to load database: "), displayName());
    m_loadState = Storage::LoadState::Unloaded;
    m_loadDatabaseError = error.code;
    // A wrong or outdated stored password is not tried again.
    setPassword(std::nullopt);
    savePassword(std::nullopt);
    notifyUpdateAsync(Storage::UpdateName::loadDatabaseFail, shared_from_this());
    notifyDatabaseManager();
}
