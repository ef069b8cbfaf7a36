#pragma once

#include "foundation/ObservableModel.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

class DataSource;

// The state around unlocking the application with the main database's master password: wrong
// passwords (past the "password_attempts" limit everything is erased), the require-password period
// during which biometrics and fast unlock stand in for typing the password, the fast-unlock check,
// and the announcement of a completed unlock ("unlock", on the main queue; the database manager
// follows it). Its state lives in the user defaults and survives restarts. Main thread.
class UnlockModel : public ObservableModel, public std::enable_shared_from_this<UnlockModel> {
public:
    // Created once; the database manager starts following it then.
    static UnlockModel &instance();
    ~UnlockModel() override;

    // After any successful entry of the master password. The lock window announces (true); the
    // autofill server's password check and the authorization window do not.
    void applicationDidUnlock(bool announce);
    // The application locked (the lock window shows). Announced at once ("lock"), so that whatever
    // holds access to the cards drops it before anything else runs. Locked until an announced unlock.
    void applicationDidLock();
    // Any thread: a lock's release task asks it before it empties a database.
    bool isLocked() const { return m_locked; }
    // Counts a wrong master password from the lock window. True when this attempt went past the
    // limit and erased all data (the application is quitting; no error is shown).
    bool wrongPasswordDidAttempt();
    // Part of erasing all data.
    void eraseData();

    // The master password when the text is its fast-unlock symbols; otherwise none, and fast unlock
    // stays off until the next completed unlock.
    std::optional<QString> fastUnlockWithSymbols(const QString &symbols);
    bool canFastUnlock();
    // Whether the master password must be typed now; starts the period at the first check.
    bool shouldRequirePassword();

    qint64 wrongPasswordAttempts() const;
    void setWrongPasswordAttempts(qint64 attempts);
    bool fastUnlockFailed() const;
    void setFastUnlockFailed(bool failed);
    // None when no period has started.
    std::optional<QDateTime> lastPasswordRequest() const;
    // None removes the value.
    void setLastPasswordRequest(const std::optional<QDateTime> &time);

    // The main database, resolved afresh on every access.
    DataSource &DS();

    // Whether a feature that opens the main database without its typed password is on (fast unlock,
    // or biometrics where they exist): only then does its master password stay in the keychain.
    static bool needsStoredMainPassword();
    // Follows those settings: stores the loaded main database's password when one is turned on,
    // erases the keychain item when the last is turned off.
    void storedPasswordSettingDidChange(const Update &update);

private:
    UnlockModel();
    std::optional<QString> mainPassword();

    std::shared_ptr<DataSource> m_ds;
    std::atomic<bool> m_locked{false};
};
