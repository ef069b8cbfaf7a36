/*
 * Keeps a repeating backup going out of one-shot delayed calls. Arming computes the delay from the
 * last backup time and the interval; when the call fires, one task per database is posted and no
 * timer is pending. The main database's task then reports success or failure, which stores a new
 * last backup time and arms the next call. Changing the interval or folder setting arms it afresh.
 * The timer fields have no lock, so they belong to the main thread.
 */
#include "storage/AutoBackupModel.h"

#include "foundation/FoundationNames.h"
#include "foundation/LogModel.h"
#include "foundation/SettingsModel.h"
#include "platform/Clock.h"
#include "platform/DispatchQueue.h"
#include "platform/NeverDestroyed.h"
#include "storage/BackupTask.h"
#include "storage/DataSource.h"
#include "storage/DatabaseService.h"
#include "storage/DatabaseUtils.h"
#include "storage/StorageConstants.h"

#include <QFileInfo>
#include <mutex>

namespace {

// The 64-bit type keeps the product with the interval from overflowing: 30 days are 2,592,000,000
// ms, more than a 32-bit int holds.
constexpr qint64 dayMs = 86400 * 1000;
constexpr qint64 shortestDelayMs = 1000;

} // namespace

Seam<std::function<void(const QString &)>> AutoBackupModel::revealSeam("backup folder reveal");

AutoBackupModel &AutoBackupModel::instance() {
    // Observers are registered here rather than in the constructor, because shared_from_this()
    // needs a shared_ptr that already owns the object.
    static NeverDestroyed<std::shared_ptr<AutoBackupModel>> model([] {
        std::shared_ptr<AutoBackupModel> made(new AutoBackupModel);
        made->observeSettings();
        made->startBackupTimer();
        return made;
    });
    return **model;
}

AutoBackupModel::AutoBackupModel() = default;
AutoBackupModel::~AutoBackupModel() = default;

void AutoBackupModel::observeSettings() {
    SettingsModel &settings = SettingsModel::instance();
    settings.addObserver(shared_from_this(), &AutoBackupModel::backupIntervalDidChange, SettingsKey::backupInterval);
    settings.addObserver(shared_from_this(), &AutoBackupModel::backupLocationDidChange, SettingsKey::backupLocation);
}

void AutoBackupModel::backupIntervalDidChange(const Update &) {
    startBackupTimer();
}

void AutoBackupModel::backupLocationDidChange(const Update &) {
    startBackupTimer();
}

bool AutoBackupModel::isAvailable() const {
    const SettingsModel &settings = SettingsModel::instance();
    return settings.backupInterval() != 0 && !settings.backupLocation().isEmpty();
}

bool AutoBackupModel::canBackupNow() const {
    return !SettingsModel::instance().backupLocation().isEmpty() &&
           DatabaseUtils::fileExists(DatabaseUtils::databaseFileNameForName(QString()));
}

bool AutoBackupModel::backupNow() {
    // Arming again keeps the cycle alive after a timer fired while no backup was possible.
    if (!canBackupNow()) {
        startBackupTimer();
        return false;
    }
    // The main database's result arms the timer again.
    stopBackupTimer();
    for (const QString &name : DataSource::databaseNames())
        DatabaseService::instance().postTask(std::make_shared<BackupTask>(name));
    return true;
}

qint64 AutoBackupModel::backupDelayMs() const {
    const SettingsModel &settings = SettingsModel::instance();
    const QDateTime last = settings.lastBackupTime();
    if (!last.isValid())
        return shortestDelayMs;
    // With an interval of 7 days and a last backup 5 days ago, the delay is 2 days, or 172,800,000
    // ms. After 8 days it would be negative, so the shortest delay is used.
    const qint64 delay = last.toMSecsSinceEpoch() + settings.backupInterval() * dayMs - Clock::nowMs();
    return delay > 0 ? delay : shortestDelayMs;
}

void AutoBackupModel::startBackupTimer() {
    stopBackupTimer();
    if (!isAvailable())
        return;
    m_timerPending = true;
    // The delayed call cannot be withdrawn, so it remembers its generation. If a setting changes
    // while call 5 waits, stopping moves the counter to 6 and the new call carries 6; call 5 then
    // does nothing.
    const quint64 generation = m_generation;
    DispatchQueue::main().asyncAfter(backupDelayMs(), [this, generation] {
        if (generation == m_generation && m_timerPending)
            backupTimerDidFire();
    });
}

void AutoBackupModel::stopBackupTimer() {
    ++m_generation;
    m_timerPending = false;
}

void AutoBackupModel::backupTimerDidFire() {
    stopBackupTimer();
    backupNow();
}

std::optional<QDateTime> AutoBackupModel::nextBackupTime() const {
    if (!isAvailable())
        return std::nullopt;
    // Computed afresh at each call, so an overdue backup is reported as one second from now.
    return QDateTime::fromMSecsSinceEpoch(Clock::nowMs() + backupDelayMs());
}

bool AutoBackupModel::showBackupLocation() {
    const QString folder = SettingsModel::instance().backupLocation();
    // No folder is not an error: nothing is shown and the caller has nothing to report.
    if (folder.isEmpty())
        return true;
    if (!QFileInfo(folder).isDir())
        return false;
    // A headless process (a tool) has no file manager.
    if (revealSeam)
        revealSeam(folder);
    return true;
}

void AutoBackupModel::backupDatabaseDidStart() {
    LogModel::instance().logMessage(QStringLiteral("Auto backup started"));
    notifyUpdateAsync(Storage::UpdateName::autoBackupDatabaseStart);
}

void AutoBackupModel::backupDatabaseDidComplete(const QString &path) {
    LogModel::instance().logArgument(QStringLiteral("Auto backup completed: "), path);
    SettingsModel &settings = SettingsModel::instance();
    settings.setIsLastBackupFailed(false);
    // Must come before the timer is armed again, since the delay is counted from this time.
    settings.setLastBackupTime(QDateTime::fromMSecsSinceEpoch(Clock::nowMs()));
    notifyUpdateAsync(Storage::UpdateName::autoBackupDatabaseCompletion, path);
    restartBackupTimer();
}

void AutoBackupModel::backupDatabaseDidFailWithError(const Error &error) {
    LogModel::instance().logArgument(QStringLiteral("Auto backup failed: "), error.description);
    SettingsModel &settings = SettingsModel::instance();
    settings.setIsLastBackupFailed(true);
    // A failure starts a new period too, so a missing folder is not retried every second.
    settings.setLastBackupTime(QDateTime::fromMSecsSinceEpoch(Clock::nowMs()));
    notifyUpdateAsync(Storage::UpdateName::autoBackupDatabaseFail, error);
    restartBackupTimer();
}

void AutoBackupModel::restartBackupTimer() {
    if (DispatchQueue::isMainThread()) {
        startBackupTimer();
        return;
    }
    // The main queue keeps the generation and pending flag on one thread when a report comes from
    // elsewhere.
    DispatchQueue::main().async([this] { startBackupTimer(); });
}
