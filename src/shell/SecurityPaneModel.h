#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class SettingsModel;

// What the security pane shows and stores: locking, quick unlock, the clipboard and self-erasure.
// Every getter reads the settings and every setter writes them at once. A stored value that is not
// one of a pop-up's entries selects the pane's fallback entry without being rewritten; only a pick
// by the user stores. Main thread.
class SecurityPaneModel {
public:
    using AvailabilityCheck = std::function<bool()>;

    // touchIDAvailable answers whether biometric unlock exists here (TouchIDModel::isAvailable).
    SecurityPaneModel(SettingsModel &settings, AvailabilityCheck touchIDAvailable);

    static const QList<qint64> &requirePasswordDays();
    static const QList<qint64> &passwordAttemptChoices();
    static constexpr qint64 maxEmptyClipboardMinutes = 5;
    static constexpr qint64 maxAutoLockMinutes = 60;

    static QStringList fastUnlockTitles();
    static QStringList requirePasswordTitles();
    static QStringList emptyClipboardTitles();
    static QStringList passwordAttemptsTitles();

    bool isLockIfWindowClosed() const;
    void setIsLockIfWindowClosed(bool value);
    bool isLockInBackground() const;
    void setIsLockInBackground(bool value);
    qint64 autoLock() const;
    void setAutoLock(qint64 minutes);
    bool isTouchID() const;
    void setIsTouchID(bool value);

    // -1 (no selection) is ignored by every index setter.
    int fastUnlockIndex() const;
    void setFastUnlockIndex(int index);
    int requirePasswordIndex() const;
    void setRequirePasswordIndex(int index);
    int emptyClipboardIndex() const;
    void setEmptyClipboardIndex(int index);
    int passwordAttemptsIndex() const;
    void setPasswordAttemptsIndex(int index);

    // "Auto-lock: 15 min" or "Auto-lock: Never".
    QString autoLockText() const;
    // The auto-lock minutes do not apply while locking on leaving is on: the text shows greyed.
    bool isAutoLockTextEnabled() const;
    bool isTouchIDEnabled() const;
    bool isRequirePasswordEnabled() const;

private:
    SettingsModel &m_settings;
    AvailabilityCheck m_touchIDAvailable;
};
