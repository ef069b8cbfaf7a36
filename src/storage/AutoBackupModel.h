#pragma once

#include "foundation/ObservableModel.h"
#include "platform/Error.h"
#include "platform/Seam.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Runs automatic backups: every "backup_interval" days, counted from "last_backup_time", a dated
// copy of every database goes into the folder "backup_location"; an immediate backup can be asked
// for at any time. One one-shot timer at most is pending, armed on the main thread and following
// Clock. Updates ("auto_backup_database_start", "auto_backup_database_completion" with the path,
// "auto_backup_database_fail" with the Error) are delivered on the main queue; they, and the
// settings "last_backup_time" and "last_backup_failed", follow the main database's backup only.
class AutoBackupModel : public ObservableModel, public std::enable_shared_from_this<AutoBackupModel> {
public:
    // Created once; arms the timer and follows the interval and folder settings.
    static AutoBackupModel &instance();
    ~AutoBackupModel() override;

    // An interval is set and a folder is set.
    bool isAvailable() const;
    // A folder is set and the main database file exists; the interval does not matter.
    bool canBackupNow() const;
    // Posts a backup of every database and answers true; without canBackupNow() only re-arms the
    // timer and answers false. Main thread.
    bool backupNow();

    // Main thread. Start drops a pending timer and arms a new one when available.
    void startBackupTimer();
    void stopBackupTimer();
    void backupTimerDidFire();
    bool isBackupTimerPending() const { return m_timerPending; }
    // When the pending timer would fire: now plus the delay startBackupTimer() would use; none when
    // automatic backup is not available.
    std::optional<QDateTime> nextBackupTime() const;

    // Shows the backup folder in the file manager. False only when a folder is set but is not an
    // existing directory: the caller then shows "directory_not_found_message".
    bool showBackupLocation();
    // How a folder is revealed: the desktop's file manager, plugged in at start-up.
    static Seam<std::function<void(const QString &folder)>> revealSeam;

    // Reports of the backup task for the main database; any thread.
    void backupDatabaseDidStart();
    void backupDatabaseDidComplete(const QString &path);
    void backupDatabaseDidFailWithError(const Error &error);

private:
    AutoBackupModel();
    void observeSettings();
    void backupIntervalDidChange(const Update &update);
    void backupLocationDidChange(const Update &update);
    // Milliseconds until the next backup is due; at least 1 second.
    qint64 backupDelayMs() const;
    // Arms the timer again, on the main queue when called elsewhere.
    void restartBackupTimer();

    bool m_timerPending = false;
    // A timer is cancelled by moving on the generation; its delayed call then finds itself stale.
    quint64 m_generation = 0;
};
