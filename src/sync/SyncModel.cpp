/*
 * Posts synchronisation tasks for one database and records what they report. The posting calls
 * hand a task to DatabaseService and return; the task later reports a start and then a completion
 * or a failure, and each report stores its values before it sends the notice. The account pointer
 * and the cloud password are guarded by m_fieldsMutex, and the state is atomic, because tasks
 * report on another queue than the windows use. The name of the cloud kind lives in the
 * configuration, and createCloud() builds the account from it, so the name has to be stored first.
 */
#include "sync/SyncModel.h"

#include "foundation/LogModel.h"
#include "platform/Clock.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "storage/DatabaseConfig.h"
#include "storage/DatabaseService.h"
#include "storage/StorageConstants.h"
#include "sync/BackoffSyncTask.h"
#include "sync/ChangePasswordTask.h"
#include "sync/Cloud.h"
#include "sync/CloudFactory.h"
#include "sync/DelayedSyncTask.h"
#include "sync/DeleteInCloudTask.h"
#include "sync/OverwriteDatabaseTask.h"
#include "sync/RestoreFromCloudTask.h"
#include "sync/SyncNames.h"
#include "sync/TwoWaySyncTask.h"

namespace Key = Storage::ConfigKey;

SyncModel::SyncModel(const QString &fileName) : ExportImportModel(fileName), m_syncState(SyncNames::SyncState::Idle) {
    // Reads the configuration, so the base class must already be constructed with the file name.
    createCloud();
}

SyncModel::~SyncModel() = default;

DatabaseConfig &SyncModel::modelConfig() {
    return *LocalModel::config();
}

std::shared_ptr<Cloud> SyncModel::cloud() const {
    // The lock covers only the copying of the pointer. The mutex is not recursive, so code that
    // holds it must not call cloud() or cloudPassword().
    std::lock_guard lock(m_fieldsMutex);
    return m_cloud;
}

void SyncModel::setCloud(std::shared_ptr<Cloud> cloud) {
    std::lock_guard lock(m_fieldsMutex);
    m_cloud = std::move(cloud);
}

// Compares addresses, not names: a replaced account of the same kind does not count as current, so
// its late reports are dropped.
bool SyncModel::isCurrentCloud(const Cloud &cloud) const {
    std::lock_guard lock(m_fieldsMutex);
    return m_cloud.get() == &cloud;
}

void SyncModel::createCloud() {
    // The checks run from left to right, so migrate() changes settings only for a main database
    // with no stored kind. It must come before cloudName() below, which then reads the migrated
    // name.
    const bool shouldMigrate = isMainDatabase() && !config()->stringValueForKey(Key::cloudSetting) && migrate();
    setCloud(CloudFactory::cloudForName(cloudName(), this, shouldMigrate));
}

bool SyncModel::migrate() {
    UserDefaults &defaults = UserDefaults::standard();
    const QVariant oldCloud = defaults.object(SyncNames::oldCloudKey);
    if (!defaults.hasStoredObject(SyncNames::oldCloudKey) || oldCloud.typeId() != QMetaType::QString)
        return false;
    // With the old key gone, a later call stops at the check above, so old values cannot overwrite
    // newer ones.
    defaults.removeObject(SyncNames::oldCloudKey);
    defaults.synchronize();

    DatabaseConfig &configuration = *config();
    configuration.setStringValue(oldCloud.toString(), Key::cloudSetting);
    configuration.setIntValue(defaults.integerForKey(Key::lastSyncError), Key::lastSyncError);
    if (defaults.hasStoredObject(Key::lastSyncErrorInfo))
        configuration.setStringValue(defaults.stringForKey(Key::lastSyncErrorInfo), Key::lastSyncErrorInfo);
    for (const QString &key : {Key::lastSyncTime, Key::lastSyncCompletion}) {
        // A missing or unreadable time converts to an invalid date and is left unset.
        const QDateTime date = defaults.object(key).toDateTime();
        if (date.isValid())
            configuration.setDateValue(date, key);
    }
    return true;
}

void SyncModel::setCloudWithName(const QString &name) {
    const std::shared_ptr<Cloud> old = cloud();
    if (old && old->name() == name)
        return;
    // The old account is reset while it is still the current one, before its name and pointer are
    // replaced.
    if (old)
        old->reset();
    // The outcome belongs to the old account; kept, it would show up as an error of the new one.
    setLastSyncError(0);
    for (const QString &key : {Key::lastSyncErrorInfo, Key::lastSyncTime, Key::lastSyncCompletion})
        config()->removeValueForKey(key);
    // createCloud() reads this name. As the setting now has a value, it will not migrate either.
    setCloudName(name);
    createCloud();
    LogModel::instance().logArgument(QStringLiteral("Cloud selected: "), cloud()->title());
    notify(SyncNames::cloudUpdate);
}

void SyncModel::reset() {
    ExportImportModel::reset();
    m_syncState = SyncNames::SyncState::Idle;
    setCloudPassword(std::nullopt);
    setCloudWithName(SyncNames::Kind::none);
}

QStringList SyncModel::cloudSyncUpdates() {
    return {SyncNames::cloudStateUpdate,       SyncNames::cloudUpdate,
            SyncNames::userInfoUpdate,         SyncNames::syncDatabaseStart,
            SyncNames::syncDatabaseCompletion, SyncNames::syncDatabaseFail};
}

QString SyncModel::cloudName() const {
    // A database that never chose a kind reads as the default here. createCloud() asks without a
    // default, so that it can tell such a database apart.
    return config()->stringValueForKey(Key::cloudSetting, Storage::ConfigDefault::cloudSetting).value();
}

void SyncModel::setCloudName(const QString &name) {
    config()->setStringValue(name, Key::cloudSetting);
}

// 0 means that the last run did not fail; the error checks below rely on it.
qint64 SyncModel::lastSyncError() const {
    return config()->intValueForKey(Key::lastSyncError, Storage::ConfigDefault::lastSyncError);
}

void SyncModel::setLastSyncError(qint64 code) {
    config()->setIntValue(code, Key::lastSyncError);
}

std::optional<QString> SyncModel::lastSyncErrorInfo() const {
    return config()->stringValueForKey(Key::lastSyncErrorInfo);
}

void SyncModel::setLastSyncErrorInfo(const std::optional<QString> &info) {
    config()->setStringValue(info, Key::lastSyncErrorInfo);
}

std::optional<QDateTime> SyncModel::lastSyncTime() const {
    return config()->dateValueForKey(Key::lastSyncTime);
}

void SyncModel::setLastSyncTime(const std::optional<QDateTime> &time) {
    config()->setDateValue(time, Key::lastSyncTime);
}

std::optional<QDateTime> SyncModel::lastSyncCompletion() const {
    return config()->dateValueForKey(Key::lastSyncCompletion);
}

void SyncModel::setLastSyncCompletion(const std::optional<QDateTime> &time) {
    config()->setDateValue(time, Key::lastSyncCompletion);
}

bool SyncModel::canSync() const {
    return cloud()->canSync() && isLoaded();
}

bool SyncModel::isSyncing() const {
    return m_syncState == SyncNames::SyncState::Syncing;
}

bool SyncModel::hasSyncError() const {
    const std::shared_ptr<Cloud> account = cloud();
    // The "none" kind has nothing to sign in to, so only a real account counts as an error when it
    // was not authenticated.
    if (!CloudFactory::isNoneCloud(account->name()) && !account->wasAuthenticated())
        return true;
    // An old failure is hidden while a new run is under way, until that run reports.
    if (lastSyncError() != 0 && !isSyncing())
        return true;
    return account->shouldSwitch();
}

QString SyncModel::syncErrorText() const {
    return syncErrorText(lastSyncError());
}

// Localized text for the windows; errorString() gives the fixed English words for the log. Codes
// without a case of their own share one general text.
QString SyncModel::syncErrorText(qint64 code) {
    switch (code) {
    case SyncNames::ErrorCode::Authentication:
        return Strings::localized(SyncNames::TextKey::authenticationError);
    case SyncNames::ErrorCode::WrongPassword:
        return Strings::localized(SyncNames::TextKey::passwordsMismatch);
    case SyncNames::ErrorCode::NoCloudCopy:
        return Strings::localized(SyncNames::TextKey::databaseNotFound);
    default:
        return Strings::localized(SyncNames::TextKey::syncError);
    }
}

bool SyncModel::shouldWarnOutOfSync() const {
    if (lastSyncError() == 0)
        return false;
    // A database that has never completed a run gives no warning, as there is no time to count
    // from.
    const std::optional<QDateTime> completion = lastSyncCompletion();
    if (!completion)
        return false;
    const double seconds = double(Clock::nowMs() - completion->toMSecsSinceEpoch()) / 1000.0;
    // The cast drops the part of a day: 71 hours are 255,600 s, or 2.96 days, and count as 2; 72
    // hours count as 3.
    return qint64(seconds / 86400.0) >= SyncNames::outOfSyncWarningDays;
}

std::optional<QString> SyncModel::cloudPassword() const {
    std::lock_guard lock(m_fieldsMutex);
    return m_cloudPassword;
}

void SyncModel::setCloudPassword(const std::optional<QString> &password) {
    std::lock_guard lock(m_fieldsMutex);
    m_cloudPassword = password;
}

void SyncModel::post(std::shared_ptr<DatabaseServiceTask> task) {
    DatabaseService::instance().postTask(std::move(task));
}

void SyncModel::syncDatabase() {
    // The password is read when the task is created, not when it runs.
    post(std::make_shared<TwoWaySyncTask>(name(), cloudPassword()));
}

void SyncModel::syncDatabaseWithBackoff() {
    post(std::make_shared<BackoffSyncTask>(name(), cloudPassword()));
}

void SyncModel::syncDatabaseAfterDelay() {
    post(std::make_shared<DelayedSyncTask>(name(), cloudPassword()));
}

void SyncModel::changeCloudPassword(const QString &password) {
    // Must be stored before the task is made, which reads it back. It stays in the model after a
    // failure, so that later synchronisations can use it too.
    setCloudPassword(password);
    post(std::make_shared<ChangePasswordTask>(name(), cloudPassword()));
}

void SyncModel::restoreFromCloud() {
    // This task and the two below are given the database name only, without the cloud password.
    post(std::make_shared<RestoreFromCloudTask>(name()));
}

void SyncModel::overwriteCloudDatabase() {
    post(std::make_shared<OverwriteDatabaseTask>(name()));
}

void SyncModel::deleteInCloud() {
    post(std::make_shared<DeleteInCloudTask>(name()));
}

void SyncModel::notify(const QString &update) {
    notifyUpdateAsync(update);
    notifyDatabaseManager();
}

void SyncModel::syncDatabaseDidStart() {
    LogModel::instance().logArgument(QStringLiteral("Cloud sync started: "), cloud()->title());
    // Set before the notice, so that an observer that asks isSyncing() gets the new state.
    m_syncState = SyncNames::SyncState::Syncing;
    notify(SyncNames::syncDatabaseStart);
}

void SyncModel::syncDatabaseDidComplete() {
    LogModel::instance().logArgument(QStringLiteral("Cloud sync completed: "), displayName());
    m_syncState = SyncNames::SyncState::Idle;
    // One instant serves both times, so they are equal after a success and differ once a later run
    // fails.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(Clock::nowMs(), Qt::UTC);
    setLastSyncTime(now);
    setLastSyncCompletion(now);
    setLastSyncError(0);
    setLastSyncErrorInfo(std::nullopt);
    // The cloud copy is now encrypted with the local password, or never needed another.
    setCloudPassword(std::nullopt);
    notify(SyncNames::syncDatabaseCompletion);
}

void SyncModel::syncDatabaseDidFailWithError(const Error &error) {
    LogModel::instance().logArgument(QStringLiteral("Cloud sync failed: "), errorString(error.code));
    LogModel::instance().logError(error);
    m_syncState = SyncNames::SyncState::Idle;
    // The time of the last success is left alone, since shouldWarnOutOfSync() counts from it. The
    // cloud password is kept as well, for the next attempt.
    setLastSyncTime(QDateTime::fromMSecsSinceEpoch(Clock::nowMs(), Qt::UTC));
    setLastSyncError(error.code);
    setLastSyncErrorInfo(printableError(error));
    notify(SyncNames::syncDatabaseFail);
}

QString SyncModel::errorString(qint64 code) {
    switch (code) {
    case SyncNames::ErrorCode::Authentication:
        return QStringLiteral("Authentication error");
    case SyncNames::ErrorCode::WrongPassword:
        return QStringLiteral("Passwords mismatch");
    case SyncNames::ErrorCode::NoCloudCopy:
        return QStringLiteral("Database not found");
    default:
        return QStringLiteral("Unknown error");
    }
}

// Calls itself for each underlying error, so a chain nests in braces: Error Domain=sync_error
// Code=5 "Failed" UnderlyingError={Error Domain=...}. An empty description is left out.
QString SyncModel::printableError(const Error &error) {
    QString text = QStringLiteral("Error Domain=%1 Code=%2").arg(error.domain).arg(error.code);
    if (!error.description.isEmpty())
        text += QStringLiteral(" \"%1\"").arg(error.description);
    if (error.underlying)
        text += QStringLiteral(" UnderlyingError={%1}").arg(printableError(*error.underlying));
    return text;
}

void SyncModel::cloudStateDidChange(Cloud &cloud) {
    if (isCurrentCloud(cloud))
        notify(SyncNames::cloudStateUpdate);
}

void SyncModel::userInfoDidChange(Cloud &cloud) {
    if (isCurrentCloud(cloud))
        notify(SyncNames::userInfoUpdate);
}
