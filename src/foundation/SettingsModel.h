#pragma once

#include "foundation/ObservableModel.h"
#include "platform/Seam.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class UserDefaults;

// The application's preferences over the user defaults. Every getter reads the defaults afresh;
// every setter writes, synchronises and posts its key on the main queue (the two search setters post
// "global_search"). Keys and defaults: FoundationNames.h and registeredDefaults().
class SettingsModel : public ObservableModel {
public:
    static SettingsModel &instance();

    // A model over the given defaults; registers the defaults and, while no main database file
    // exists, stores "touch_id" = false.
    explicit SettingsModel(UserDefaults &defaults);

    // The 42 registered defaults.
    static QVariantMap registeredDefaults();

    // Whether the main database file exists in the Documents folder; tests may plug another answer.
    static bool mainDatabaseExists();
    static Seam<std::function<bool()>> mainDatabaseExistsSeam;

    bool isLockInBackground() const;
    void setIsLockInBackground(bool value);
    qint64 autoLock() const;
    void setAutoLock(qint64 minutes);
    bool isTouchID() const;
    void setIsTouchID(bool value);
    qint64 fastUnlock() const;
    void setFastUnlock(qint64 mode);
    qint64 emptyClipboard() const;
    void setEmptyClipboard(qint64 minutes);
    bool shouldWarnAppExit() const;
    void setShouldWarnAppExit(bool value);
    qint32 defaultLabel() const;
    void setDefaultLabel(qint32 labelId);
    qint32 lastUsedLabel() const;
    void setLastUsedLabel(qint32 labelId);
    qint64 passwordAttempts() const;
    void setPasswordAttempts(qint64 attempts);
    bool isUseWebsiteIcons() const;
    void setIsUseWebsiteIcons(bool value);
    bool isCrashReporting() const;
    void setIsCrashReporting(bool value);
    bool isUsageStatistics() const;
    void setIsUsageStatistics(bool value);
    bool isHidePasswords() const;
    void setIsHidePasswords(bool value);
    bool isShowCardCount() const;
    void setIsShowCardCount(bool value);
    qint64 cardsSubtitle() const;
    void setCardsSubtitle(qint64 value);
    qint64 warnExpiringCards() const;
    void setWarnExpiringCards(qint64 days);
    bool isGlobalSearch() const;
    void setIsGlobalSearch(bool value);
    // A stored 0 reads as 30.
    qint64 requirePassword() const;
    void setRequirePassword(qint64 days);
    bool isSearchByLabels() const;
    void setIsSearchByLabels(bool value);
    bool isSearchPasswords() const;
    void setIsSearchPasswords(bool value);
    bool isFavoritesAtTop() const;
    void setIsFavoritesAtTop(bool value);
    qint64 searchPreview() const;
    void setSearchPreview(qint64 value);
    qint64 askPassword() const;
    void setAskPassword(qint64 minutes);
    bool isAboveAll() const;
    void setIsAboveAll(bool value);
    bool isTouchIDForAutofill() const;
    void setIsTouchIDForAutofill(bool value);
    QString sorting() const;
    // A null string removes the stored value, so the default shows again; likewise for the other
    // object setters (null string, invalid date, null data).
    void setSorting(const QString &value);
    qint64 backupInterval() const;
    void setBackupInterval(qint64 days);
    QString backupLocation() const;
    void setBackupLocation(const QString &path);
    bool isLastBackupFailed() const;
    void setIsLastBackupFailed(bool value);
    QStringList setupPlanTasksToDo() const;
    void setSetupPlanTasksToDo(const QStringList &tasks);
    qint64 lockScreenBackground() const;
    void setLockScreenBackground(qint64 value);
    qint64 lockScreenText() const;
    void setLockScreenText(qint64 value);
    qint64 lockScreenTexture() const;
    void setLockScreenTexture(qint64 index);
    bool migrateGen1() const;
    void setMigrateGen1(bool value);
    QString defaultDatabase() const;
    void setDefaultDatabase(const QString &name);
    bool isLockIfWindowClosed() const;
    void setIsLockIfWindowClosed(bool value);
    // Invalid when never set.
    QDateTime lastBackupTime() const;
    void setLastBackupTime(const QDateTime &time);
    QByteArray backupLocationBookmark() const;
    void setBackupLocationBookmark(const QByteArray &bookmark);

private:
    void store(const QString &key, const QVariant &value, const QString &update);
    void store(const QString &key, const QVariant &value) { store(key, value, key); }

    UserDefaults &m_defaults;
};
