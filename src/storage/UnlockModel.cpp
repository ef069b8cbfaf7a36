/*
 * Tracks locking and unlocking, wrong attempts and the password period, and decides what may stand
 * in for the typed password. Counters and dates go through the small getters and setters at the
 * end, which read and write the user defaults, while the locked flag lives in memory. A completed
 * unlock resets the attempt count and the fast-unlock failure before observers hear of it. The
 * password itself comes from the loaded main database or else from the keychain.
 */
#include "storage/UnlockModel.h"

#include "foundation/FoundationNames.h"
#include "foundation/LogModel.h"
#include "foundation/SettingsModel.h"
#include "platform/Clock.h"
#include "platform/NeverDestroyed.h"
#include "platform/UserDefaults.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/EraseDataModel.h"
#include "storage/FastUnlockUtils.h"
#include "storage/LocalModel.h"
#include "storage/PasswordStore.h"
#include "storage/StorageConstants.h"
#include "storage/TouchIDModel.h"

namespace {
constexpr qint64 dayMs = 86400 * 1000;
}

UnlockModel &UnlockModel::instance() {
    // The list of databases observes the unlock when it is made.
    static NeverDestroyed<std::shared_ptr<UnlockModel>> model([] {
        // The constructor is private, so make_shared cannot be used. Observing starts here because
        // addObserver takes the shared_ptr, which does not exist yet inside the constructor.
        auto made = std::shared_ptr<UnlockModel>(new UnlockModel);
        SettingsModel::instance().addObserver(
            made, &UnlockModel::storedPasswordSettingDidChange,
            QStringList{SettingsKey::fastUnlock, SettingsKey::touchId, SettingsKey::touchIdAutofill});
        return made;
    });
    return **model;
}

bool UnlockModel::needsStoredMainPassword() {
    const SettingsModel &settings = SettingsModel::instance();
    if (settings.fastUnlock() != 0)
        return true;
    // The sensor is asked only when fast unlock is off and a biometric setting is on.
    return (settings.isTouchID() || settings.isTouchIDForAutofill()) && TouchIDModel::isAvailable();
}

void UnlockModel::storedPasswordSettingDidChange(const Update &) {
    const auto database = DS().databaseModel();
    if (!needsStoredMainPassword()) {
        PasswordStore::instance().eraseDataForDatabaseName(QString());
        return;
    }
    // Unloaded (locked), the password is not at hand: the next unlock stores it.
    if (database && database->isLoaded())
        database->savePassword(database->password());
}

UnlockModel::UnlockModel() = default;
UnlockModel::~UnlockModel() = default;

DataSource &UnlockModel::DS() {
    // Only the source is kept. The methods here ask it for databaseModel() on each call, so they
    // see the database's present state.
    if (!m_ds)
        m_ds = DataSourceFactory::mainSource();
    return *m_ds;
}

void UnlockModel::applicationDidUnlock(bool announce) {
    LogModel::instance().clear();
    LogModel::instance().logMessage(QStringLiteral("Kestrova unlocked"));
    setWrongPasswordAttempts(0);
    setFastUnlockFailed(false);
    // A new period starts only once the old one has run out.
    if (shouldRequirePassword())
        setLastPasswordRequest(QDateTime::fromMSecsSinceEpoch(Clock::nowMs()));
    if (announce) {
        // Cleared before the notice is queued, so observers do not find the application still
        // locked because of the old flag.
        m_locked = false;
        notifyUpdateAsync(Storage::UpdateName::unlock);
    }
}

void UnlockModel::applicationDidLock() {
    // Only a lock of an unlocked application: the lock window comes back after every browser
    // request's window, and that must not take away what the browser was given meanwhile.
    if (m_locked)
        return;
    // Set before the synchronous notice, so observers that ask isLocked() get true, and a nested
    // call returns at the check above.
    m_locked = true;
    notifyUpdateSync(Storage::UpdateName::lock);
}

bool UnlockModel::wrongPasswordDidAttempt() {
    const qint64 attempts = wrongPasswordAttempts() + 1;
    // Stored before the limit is checked, so the count includes this attempt on both paths. With a
    // limit of 5, attempts 1 to 5 return false and the 6th erases; a limit of 0 turns erasing off.
    setWrongPasswordAttempts(attempts);
    const qint64 limit = SettingsModel::instance().passwordAttempts();
    if (limit == 0 || attempts <= limit)
        return false;
    EraseDataModel::instance().eraseDataAsync(false);
    return true;
}

void UnlockModel::eraseData() {
    setWrongPasswordAttempts(0);
    setLastPasswordRequest(std::nullopt);
}

std::optional<QString> UnlockModel::mainPassword() {
    const auto database = DS().databaseModel();
    if (database && database->isLoaded())
        return database->password();
    // With the main database not loaded, the keychain is the only source, so the result is empty
    // when no password was kept there.
    return PasswordStore::instance().loadPasswordForDatabaseName(QString());
}

std::optional<QString> UnlockModel::fastUnlockWithSymbols(const QString &symbols) {
    const std::optional<QString> password = mainPassword();
    const std::optional<QString> expected =
        FastUnlockUtils::fastUnlockSymbols(SettingsModel::instance().fastUnlock(), password);
    // No expected symbols, for example because no password was found, counts as a mismatch too and
    // turns fast unlock off.
    if (expected && *expected == symbols)
        return password;
    setFastUnlockFailed(true);
    return std::nullopt;
}

bool UnlockModel::canFastUnlock() {
    // The require-password period plays no part here; a caller that must respect it asks
    // shouldRequirePassword() as well.
    if (SettingsModel::instance().fastUnlock() == 0 || fastUnlockFailed())
        return false;
    const auto database = DS().databaseModel();
    if (database && database->isLoaded())
        return true;
    return PasswordStore::instance().hasPasswordForDatabaseName(QString());
}

bool UnlockModel::shouldRequirePassword() {
    const qint64 days = SettingsModel::instance().requirePassword();
    const qint64 now = Clock::nowMs();
    std::optional<QDateTime> start = lastPasswordRequest();
    if (!start) {
        start = QDateTime::fromMSecsSinceEpoch(now);
        setLastPasswordRequest(start);
    }
    // With 14 days the password is required once more than 1,209,600,000 ms have passed since the
    // start. On the first check start equals now, so even a setting of 0 days gives false then,
    // and true from the next millisecond on.
    return start->toMSecsSinceEpoch() + days * dayMs < now;
}

qint64 UnlockModel::wrongPasswordAttempts() const {
    return UserDefaults::standard().integerForKey(Storage::UnlockKey::wrongPasswordAttempts);
}

void UnlockModel::setWrongPasswordAttempts(qint64 attempts) {
    UserDefaults::standard().setInteger(Storage::UnlockKey::wrongPasswordAttempts, attempts);
    UserDefaults::standard().synchronize();
}

bool UnlockModel::fastUnlockFailed() const {
    return UserDefaults::standard().boolForKey(Storage::UnlockKey::fastUnlockFailed);
}

void UnlockModel::setFastUnlockFailed(bool failed) {
    UserDefaults::standard().setBool(Storage::UnlockKey::fastUnlockFailed, failed);
    UserDefaults::standard().synchronize();
}

std::optional<QDateTime> UnlockModel::lastPasswordRequest() const {
    const QDateTime time = UserDefaults::standard().object(Storage::UnlockKey::lastPasswordRequest).toDateTime();
    // A missing entry and one that is not a date both convert to an invalid time, and both read as
    // no period.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

void UnlockModel::setLastPasswordRequest(const std::optional<QDateTime> &time) {
    if (time && time->isValid())
        UserDefaults::standard().setObject(Storage::UnlockKey::lastPasswordRequest, *time);
    else
        UserDefaults::standard().removeObject(Storage::UnlockKey::lastPasswordRequest);
    UserDefaults::standard().synchronize();
}
