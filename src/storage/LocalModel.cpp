#include "storage/LocalModel.h"

#include "storage/DatabaseConfig.h"
#include "storage/DatabaseService.h"
#include "storage/DatabaseUtils.h"
#include "storage/LoadDatabaseTask.h"
#include "foundation/LogModel.h"
#include "storage/PasswordStore.h"
#include "storage/SaveDatabaseTask.h"
#include "platform/Strings.h"
#include "foundation/XDatabase.h"

namespace {

std::mutex &notifierMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(const QString &)> &notifier() {
    static std::function<void(const QString &)> function;
    return function;
}

} // namespace

LocalModel::LocalModel(const QString &fileName)
    : database_(std::make_shared<XDatabase>()),
      config_(std::make_shared<DatabaseConfig>(DatabaseUtils::suffixOfFileName(fileName))), fileName_(fileName) {}

LocalModel::~LocalModel() = default;

QString LocalModel::fileName() const {
    std::lock_guard lock(fieldsMutex_);
    return fileName_;
}

void LocalModel::setFileName(const QString &fileName) {
    {
        std::lock_guard lock(fieldsMutex_);
        fileName_ = fileName;
    }
    config_->renameConfig(DatabaseUtils::suffixOfFileName(fileName));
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

bool LocalModel::isMainDatabase() const {
    return name().isEmpty();
}

std::optional<QString> LocalModel::password() const {
    std::lock_guard lock(fieldsMutex_);
    return password_;
}

void LocalModel::setPassword(const std::optional<QString> &password) {
    std::lock_guard lock(fieldsMutex_);
    password_ = password;
}

std::shared_ptr<XDatabase> LocalModel::getDatabase() {
    lock_.lock();
    return database_;
}

void LocalModel::releaseDatabaseAndNotifyUpdate(bool notifyUpdate) {
    lock_.unlock();
    if (notifyUpdate)
        notifyUpdateAsync(Storage::UpdateName::databaseUpdate);
}

void LocalModel::replaceDatabase(std::shared_ptr<XDatabase> database) {
    std::lock_guard lock(lock_);
    database_ = std::move(database);
}

bool LocalModel::validatePassword(const QString &password) const {
    if (!isLoaded())
        return false;
    const std::optional<QString> current = this->password();
    return current && *current == password;
}

void LocalModel::createDatabaseWithPassword(const QString &password) {
    LogModel::instance().logArgument(QStringLiteral("Database created: "), displayName());
    auto database = std::make_shared<XDatabase>();
    database->populate();
    replaceDatabase(std::move(database));
    loadState_ = Storage::LoadState::Loaded;
    setPassword(password);
    notifyUpdateAsync(Storage::UpdateName::databaseUpdate);
    notifyDatabaseManager();
    savePassword(password);
    saveDatabase();
}

void LocalModel::savePassword(const std::optional<QString> &password) {
    if (password && !password->isEmpty())
        PasswordStore::instance().savePassword(*password, name());
    else
        PasswordStore::instance().eraseDataForDatabaseName(name());
}

bool LocalModel::loadDatabaseAsync(bool async) {
    std::optional<QString> candidate = password();
    if (!candidate || candidate->isEmpty())
        candidate = PasswordStore::instance().loadPasswordForDatabaseName(name());
    if (!candidate || candidate->isEmpty())
        return false;
    return loadDatabaseWithPassword(*candidate, async);
}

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
    DatabaseService::instance().postTask(std::make_shared<SaveDatabaseTask>(name()));
}

void LocalModel::reset() {
    loadState_ = Storage::LoadState::Unloaded;
    loadDatabaseError_ = 0;
    replaceDatabase(std::make_shared<XDatabase>());
    setPassword(std::nullopt);
    savePassword(std::nullopt);
    config_->reset();
    notifyUpdateAsync(Storage::UpdateName::databaseUpdate);
}

void LocalModel::unloadDatabase() {
    replaceDatabase(std::make_shared<XDatabase>());
    loadState_ = Storage::LoadState::Unloaded;
    loadDatabaseError_ = 0;
    notifyUpdateAsync(Storage::UpdateName::databaseUpdate);
}

void LocalModel::deleteDatabase() {
    deleteFiles(name());
    reset();
    config_->deleteConfig();
    LogModel::instance().logArgument(QStringLiteral("Database deleted: "), displayName());
}

void LocalModel::deleteFiles(const QString &databaseName) {
    DatabaseUtils::deleteFile(DatabaseUtils::databaseFileNameForName(databaseName));
    DatabaseUtils::deleteFile(DatabaseUtils::configFileNameForName(databaseName));
}

void LocalModel::notifyDatabaseManager() {
    std::function<void(const QString &)> handler;
    {
        std::lock_guard lock(notifierMutex());
        handler = notifier();
    }
    if (handler)
        handler(name());
}

void LocalModel::setDatabaseManagerNotifier(std::function<void(const QString &)> function) {
    std::lock_guard lock(notifierMutex());
    notifier() = std::move(function);
}

void LocalModel::loadDatabaseDidStart() {
    loadState_ = Storage::LoadState::Loading;
    notifyUpdateAsync(Storage::UpdateName::loadDatabaseStart, shared_from_this());
}

void LocalModel::loadDatabaseDidCompleteWithPassword(const QString &password, bool scored) {
    LogModel::instance().logArgument(QStringLiteral("Database loaded: "), displayName());
    loadState_ = Storage::LoadState::Loaded;
    loadDatabaseError_ = 0;
    setPassword(password);
    savePassword(password);
    notifyUpdateAsync(Storage::UpdateName::databaseUpdate);
    notifyUpdateAsync(Storage::UpdateName::loadDatabaseCompletion, shared_from_this());
    notifyDatabaseManager();
    // Re-scored cards are written back at once rather than with the next edit.
    if (scored)
        saveDatabase();
}

void LocalModel::loadDatabaseDidFailWithError(const Error &error) {
    LogModel::instance().logArgument(QStringLiteral("Failed to load database: "), displayName());
    loadState_ = Storage::LoadState::Unloaded;
    loadDatabaseError_ = error.code;
    // A wrong or outdated stored password is not tried again.
    setPassword(std::nullopt);
    savePassword(std::nullopt);
    notifyUpdateAsync(Storage::UpdateName::loadDatabaseFail, shared_from_this());
    notifyDatabaseManager();
}
