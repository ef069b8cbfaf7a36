/*
 * Gives typed access to the user defaults, which hold the values; the getters read them afresh and
 * keep no copy here. The constructor registers the fallback values and settles the biometric
 * setting before anyone can read it. The setters all pass through store, which writes,
 * synchronizes and then posts an update on the main queue. Values that can be absent, such as
 * strings, times and bookmarks, are turned into an invalid QVariant on the way in.
 */
#include "foundation/SettingsModel.h"

#include "foundation/FoundationNames.h"
#include "platform/NeverDestroyed.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <mutex>

namespace {

// Keeps null and empty apart: a null string becomes an invalid QVariant, while an empty but
// non-null one is stored as a value. Passing the QString straight to QVariant would give a valid
// variant holding a null string.
QVariant orRemove(const QString &value) {
    return value.isNull() ? QVariant() : QVariant(value);
}
} // namespace

// The model is built at the first call, which also registers the defaults and runs the main
// database check. A replacement for that check must therefore be plugged in before anyone calls
// this.
SettingsModel &SettingsModel::instance() {
    static NeverDestroyed<SettingsModel> model([] { return SettingsModel(UserDefaults::standard()); });
    return *model;
}

// The reference is kept, so the defaults object must outlive the model. Registering comes first,
// so that the fallback values are in place before any setting is read or written.
SettingsModel::SettingsModel(UserDefaults &defaults) : m_defaults(defaults) {
    m_defaults.registerDefaults(registeredDefaults());
    // Biometric unlock needs a password to stand in for; a fresh installation has none.
    if (!mainDatabaseExists()) {
        // Written straight to the defaults instead of through store, so no update is posted from
        // the constructor. It is repeated at every construction that finds no main database, and
        // it overwrites an earlier true.
        m_defaults.setBool(SettingsKey::touchId, false);
        m_defaults.synchronize();
    }
}

// The fallback values, handed over once by the constructor. Integers are wrapped in qint64 so that
// the variants have the type the setters store. A key left out, such as lockIfWindowClosed or
// lastBackupTime, has no fallback here, and its getter answers what the defaults give for an
// unknown key.
QVariantMap SettingsModel::registeredDefaults() {
    QVariantMap defaults;
    defaults.insert(SettingsKey::lockAtExit, false);
    defaults.insert(SettingsKey::autoLock, qint64(5));
    defaults.insert(SettingsKey::touchId, false);
    defaults.insert(SettingsKey::fastUnlock, qint64(0));
    defaults.insert(SettingsKey::emptyClipboard, qint64(0));
    defaults.insert(SettingsKey::warnAppExit, true);
    // Label settings start at -1, not 0, so code that reads them must be ready for a negative id.
    defaults.insert(SettingsKey::defaultLabel, qint64(-1));
    defaults.insert(SettingsKey::lastUsedLabel, qint64(-1));
    defaults.insert(SettingsKey::passwordAttempts, qint64(0));
    defaults.insert(SettingsKey::useWebsiteIcons, true);
    defaults.insert(SettingsKey::crashReporting, true);
    defaults.insert(SettingsKey::usageStatistics, true);
    defaults.insert(SettingsKey::savePasswords, qint64(1));
    defaults.insert(SettingsKey::hidePasswords, true);
    defaults.insert(SettingsKey::showCardCount, true);
    defaults.insert(SettingsKey::cardsSubtitle, qint64(0));
    defaults.insert(SettingsKey::warnExpiringCards, qint64(30));
    defaults.insert(SettingsKey::globalSearch, true);
    defaults.insert(SettingsKey::requirePassword, qint64(10));
    defaults.insert(SettingsKey::searchByLabels, true);
    defaults.insert(SettingsKey::searchPasswords, false);
    defaults.insert(SettingsKey::favoritesAtTop, false);
    defaults.insert(SettingsKey::searchPreview, qint64(0));
    defaults.insert(SettingsKey::askPassword, qint64(30));
    defaults.insert(SettingsKey::copyOneTimePassword, true);
    defaults.insert(SettingsKey::aboveAll, false);
    defaults.insert(SettingsKey::touchIdAutofill, true);
    defaults.insert(SettingsKey::sorting, QStringLiteral("title_asc"));
    defaults.insert(SettingsKey::kestrovaExpanded, true);
    defaults.insert(SettingsKey::labelsExpanded, true);
    defaults.insert(SettingsKey::specialExpanded, true);
    defaults.insert(SettingsKey::securityExpanded, true);
    defaults.insert(SettingsKey::categoriesExpanded, true);
    defaults.insert(SettingsKey::backupInterval, qint64(0));
    defaults.insert(SettingsKey::backupLocation, QString(QLatin1String("")));
    defaults.insert(SettingsKey::lastBackupFailed, false);
    defaults.insert(SettingsKey::setupTasksToDo, QStringList());
    defaults.insert(SettingsKey::lockScreenBackground, qint64(0));
    defaults.insert(SettingsKey::lockScreenText, qint64(0));
    defaults.insert(SettingsKey::lockScreenTexture, qint64(0));
    defaults.insert(SettingsKey::migrateGen1, true);
    defaults.insert(SettingsKey::defaultDatabase, QString(QLatin1String("")));
    return defaults;
}

// Optional: with nothing plugged in, mainDatabaseExists looks at the disk instead.
Seam<std::function<bool()>> SettingsModel::mainDatabaseExistsSeam("main database check", SeamNeed::Optional);

// A plugged check replaces the file test entirely; its answer is not combined with it. The file
// test asks only whether the path exists, not whether the database can be opened. The result is
// not cached, so a database created later is seen at the next call.
bool SettingsModel::mainDatabaseExists() {
    if (mainDatabaseExistsSeam)
        return mainDatabaseExistsSeam();
    return QFileInfo::exists(Paths::documentPath(QStringLiteral("Kestrova.db")));
}

// The shared path of the setters. The value is not compared with the old one, so storing the same
// value again still writes and posts. The post is asynchronous even on the main thread: a setter
// returns before its observers run, and after two quick changes both updates find the second
// value.
void SettingsModel::store(const QString &key, const QVariant &value, const QString &update) {
    // The write comes before the post, so that an observer which reads the setting back gets the
    // new value.
    m_defaults.setObject(key, value);
    m_defaults.synchronize();
    notifyUpdateAsync(update);
}

// clang-format off
bool SettingsModel::isLockInBackground() const { return m_defaults.boolForKey(SettingsKey::lockAtExit); }
void SettingsModel::setIsLockInBackground(bool value) { store(SettingsKey::lockAtExit, value); }
qint64 SettingsModel::autoLock() const { return m_defaults.integerForKey(SettingsKey::autoLock); }
void SettingsModel::setAutoLock(qint64 minutes) { store(SettingsKey::autoLock, minutes); }
bool SettingsModel::isTouchID() const { return m_defaults.boolForKey(SettingsKey::touchId); }
// Only the flag is stored; whether a main database exists is checked in the constructor, not here.
void SettingsModel::setIsTouchID(bool value) { store(SettingsKey::touchId, value); }
qint64 SettingsModel::fastUnlock() const { return m_defaults.integerForKey(SettingsKey::fastUnlock); }
void SettingsModel::setFastUnlock(qint64 mode) { store(SettingsKey::fastUnlock, mode); }
qint64 SettingsModel::emptyClipboard() const { return m_defaults.integerForKey(SettingsKey::emptyClipboard); }
void SettingsModel::setEmptyClipboard(qint64 minutes) { store(SettingsKey::emptyClipboard, minutes); }
bool SettingsModel::shouldWarnAppExit() const { return m_defaults.boolForKey(SettingsKey::warnAppExit); }
void SettingsModel::setShouldWarnAppExit(bool value) { store(SettingsKey::warnAppExit, value); }
// Stored as 64 bits and narrowed on reading. Label ids are 32-bit, so what setDefaultLabel wrote,
// -1 included, comes back unchanged.
qint32 SettingsModel::defaultLabel() const { return qint32(m_defaults.integerForKey(SettingsKey::defaultLabel)); }
// Widened so that the stored variant has the same type as the registered default.
void SettingsModel::setDefaultLabel(qint32 labelId) { store(SettingsKey::defaultLabel, qint64(labelId)); }
qint32 SettingsModel::lastUsedLabel() const { return qint32(m_defaults.integerForKey(SettingsKey::lastUsedLabel)); }
void SettingsModel::setLastUsedLabel(qint32 labelId) { store(SettingsKey::lastUsedLabel, qint64(labelId)); }
qint64 SettingsModel::passwordAttempts() const { return m_defaults.integerForKey(SettingsKey::passwordAttempts); }
void SettingsModel::setPasswordAttempts(qint64 attempts) { store(SettingsKey::passwordAttempts, attempts); }
bool SettingsModel::isUseWebsiteIcons() const { return m_defaults.boolForKey(SettingsKey::useWebsiteIcons); }
void SettingsModel::setIsUseWebsiteIcons(bool value) { store(SettingsKey::useWebsiteIcons, value); }
bool SettingsModel::isCrashReporting() const { return m_defaults.boolForKey(SettingsKey::crashReporting); }
void SettingsModel::setIsCrashReporting(bool value) { store(SettingsKey::crashReporting, value); }
bool SettingsModel::isUsageStatistics() const { return m_defaults.boolForKey(SettingsKey::usageStatistics); }
void SettingsModel::setIsUsageStatistics(bool value) { store(SettingsKey::usageStatistics, value); }
bool SettingsModel::isHidePasswords() const { return m_defaults.boolForKey(SettingsKey::hidePasswords); }
void SettingsModel::setIsHidePasswords(bool value) { store(SettingsKey::hidePasswords, value); }
bool SettingsModel::isShowCardCount() const { return m_defaults.boolForKey(SettingsKey::showCardCount); }
void SettingsModel::setIsShowCardCount(bool value) { store(SettingsKey::showCardCount, value); }
qint64 SettingsModel::cardsSubtitle() const { return m_defaults.integerForKey(SettingsKey::cardsSubtitle); }
void SettingsModel::setCardsSubtitle(qint64 value) { store(SettingsKey::cardsSubtitle, value); }
qint64 SettingsModel::warnExpiringCards() const { return m_defaults.integerForKey(SettingsKey::warnExpiringCards); }
void SettingsModel::setWarnExpiringCards(qint64 days) { store(SettingsKey::warnExpiringCards, days); }
bool SettingsModel::isGlobalSearch() const { return m_defaults.boolForKey(SettingsKey::globalSearch); }
void SettingsModel::setIsGlobalSearch(bool value) { store(SettingsKey::globalSearch, value); }
bool SettingsModel::isSearchByLabels() const { return m_defaults.boolForKey(SettingsKey::searchByLabels); }
// Posts under the globalSearch name instead of its own, so whoever watches that one name also
// hears of changes to what a search covers. An observer waiting for the searchByLabels name is not
// told by this setter.
void SettingsModel::setIsSearchByLabels(bool value) { store(SettingsKey::searchByLabels, value, SettingsKey::globalSearch); }
bool SettingsModel::isSearchPasswords() const { return m_defaults.boolForKey(SettingsKey::searchPasswords); }
// Announced as globalSearch too, like the label option above.
void SettingsModel::setIsSearchPasswords(bool value) { store(SettingsKey::searchPasswords, value, SettingsKey::globalSearch); }
bool SettingsModel::isFavoritesAtTop() const { return m_defaults.boolForKey(SettingsKey::favoritesAtTop); }
void SettingsModel::setIsFavoritesAtTop(bool value) { store(SettingsKey::favoritesAtTop, value); }
qint64 SettingsModel::searchPreview() const { return m_defaults.integerForKey(SettingsKey::searchPreview); }
void SettingsModel::setSearchPreview(qint64 value) { store(SettingsKey::searchPreview, value); }
qint64 SettingsModel::askPassword() const { return m_defaults.integerForKey(SettingsKey::askPassword); }
void SettingsModel::setAskPassword(qint64 minutes) { store(SettingsKey::askPassword, minutes); }
bool SettingsModel::isAboveAll() const { return m_defaults.boolForKey(SettingsKey::aboveAll); }
void SettingsModel::setIsAboveAll(bool value) { store(SettingsKey::aboveAll, value); }
bool SettingsModel::isTouchIDForAutofill() const { return m_defaults.boolForKey(SettingsKey::touchIdAutofill); }
void SettingsModel::setIsTouchIDForAutofill(bool value) { store(SettingsKey::touchIdAutofill, value); }
QString SettingsModel::sorting() const { return m_defaults.stringForKey(SettingsKey::sorting); }
// A null order is passed on as an invalid QVariant. The text is not checked against a list of
// known orders, so readers must cope with an unknown one.
void SettingsModel::setSorting(const QString &value) { store(SettingsKey::sorting, orRemove(value)); }
qint64 SettingsModel::backupInterval() const { return m_defaults.integerForKey(SettingsKey::backupInterval); }
void SettingsModel::setBackupInterval(qint64 days) { store(SettingsKey::backupInterval, days); }
QString SettingsModel::backupLocation() const { return m_defaults.stringForKey(SettingsKey::backupLocation); }
void SettingsModel::setBackupLocation(const QString &path) { store(SettingsKey::backupLocation, orRemove(path)); }
bool SettingsModel::isLastBackupFailed() const { return m_defaults.boolForKey(SettingsKey::lastBackupFailed); }
void SettingsModel::setIsLastBackupFailed(bool value) { store(SettingsKey::lastBackupFailed, value); }
// Read as a plain object and converted. A value that cannot be converted gives an empty list, the
// same answer as no tasks at all.
QStringList SettingsModel::setupPlanTasksToDo() const { return m_defaults.object(SettingsKey::setupTasksToDo).toStringList(); }
void SettingsModel::setSetupPlanTasksToDo(const QStringList &tasks) { store(SettingsKey::setupTasksToDo, tasks); }
qint64 SettingsModel::lockScreenBackground() const { return m_defaults.integerForKey(SettingsKey::lockScreenBackground); }
void SettingsModel::setLockScreenBackground(qint64 value) { store(SettingsKey::lockScreenBackground, value); }
qint64 SettingsModel::lockScreenText() const { return m_defaults.integerForKey(SettingsKey::lockScreenText); }
void SettingsModel::setLockScreenText(qint64 value) { store(SettingsKey::lockScreenText, value); }
qint64 SettingsModel::lockScreenTexture() const { return m_defaults.integerForKey(SettingsKey::lockScreenTexture); }
void SettingsModel::setLockScreenTexture(qint64 index) { store(SettingsKey::lockScreenTexture, index); }
bool SettingsModel::migrateGen1() const { return m_defaults.boolForKey(SettingsKey::migrateGen1); }
void SettingsModel::setMigrateGen1(bool value) { store(SettingsKey::migrateGen1, value); }
QString SettingsModel::defaultDatabase() const { return m_defaults.stringForKey(SettingsKey::defaultDatabase); }
void SettingsModel::setDefaultDatabase(const QString &name) { store(SettingsKey::defaultDatabase, orRemove(name)); }
bool SettingsModel::isLockIfWindowClosed() const { return m_defaults.boolForKey(SettingsKey::lockIfWindowClosed); }
void SettingsModel::setIsLockIfWindowClosed(bool value) { store(SettingsKey::lockIfWindowClosed, value); }
// With no stored time the conversion gives an invalid QDateTime, so callers should test isValid()
// before doing arithmetic with it.
QDateTime SettingsModel::lastBackupTime() const { return m_defaults.object(SettingsKey::lastBackupTime).toDateTime(); }
// An invalid time is stored as an invalid QVariant, not as a variant holding a bad date, so
// setting QDateTime() is the way to clear the value.
void SettingsModel::setLastBackupTime(const QDateTime &time) { store(SettingsKey::lastBackupTime, time.isValid() ? QVariant(time) : QVariant()); }
QByteArray SettingsModel::backupLocationBookmark() const { return m_defaults.object(SettingsKey::backupLocationBookmark).toByteArray(); }
// Only a null array clears the bookmark; an empty but non-null one is stored as it is.
void SettingsModel::setBackupLocationBookmark(const QByteArray &bookmark) { store(SettingsKey::backupLocationBookmark, bookmark.isNull() ? QVariant() : QVariant(bookmark)); }
// clang-format on

qint64 SettingsModel::requirePassword() const {
    const qint64 days = m_defaults.integerForKey(SettingsKey::requirePassword);
    // Zero is read as 30 days, so it cannot mean "no limit" or "at once": a stored 0 answers 30, a
    // stored 7 answers 7. This fallback is separate from the registered default of 10. Negative
    // values pass through unchanged.
    return days == 0 ? 30 : days;
}

// The number is stored as given, zero included. The translation happens on reading, so after
// setRequirePassword(0) the getter answers 30 while the defaults hold 0.
void SettingsModel::setRequirePassword(qint64 days) {
    store(SettingsKey::requirePassword, days);
}
