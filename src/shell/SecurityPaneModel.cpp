/*
 * Connects the security pane's controls to the settings. The password-days and attempts pop-ups
 * store the number found at the picked position in a fixed list, and their titles are built from
 * the same list, so both stay in step. The fast-unlock and clipboard pop-ups store the position
 * itself. The remaining methods derive the auto-lock text and which controls are enabled.
 */
#include "shell/SecurityPaneModel.h"

#include "foundation/SettingsModel.h"
#include "platform/Strings.h"

SecurityPaneModel::SecurityPaneModel(SettingsModel &settings, AvailabilityCheck touchIDAvailable)
    : m_settings(settings), m_touchIDAvailable(std::move(touchIDAvailable)) {}

const QList<qint64> &SecurityPaneModel::requirePasswordDays() {
    static const QList<qint64> days{5, 10, 15, 30};
    return days;
}

// 0 stands for unlimited attempts and must stay first, because passwordAttemptsIndex() falls back
// to position 0.
const QList<qint64> &SecurityPaneModel::passwordAttemptChoices() {
    static const QList<qint64> attempts{0, 5, 10, 15, 20, 25};
    return attempts;
}

// The position is what gets stored, so the order of these titles must not change.
QStringList SecurityPaneModel::fastUnlockTitles() {
    return {localized("off_text"), localized("first_4_symbols_text"), localized("last_4_symbols_text")};
}

QStringList SecurityPaneModel::requirePasswordTitles() {
    QStringList titles;
    for (const qint64 days : requirePasswordDays())
        titles.append(QStringLiteral("%1 %2").arg(days).arg(localized("days_text")));
    return titles;
}

// "Never" takes position 0, so every later position equals its number of minutes: position 3 is 3
// minutes.
QStringList SecurityPaneModel::emptyClipboardTitles() {
    QStringList titles{localized("never_text")};
    for (qint64 minutes = 1; minutes <= maxEmptyClipboardMinutes; ++minutes)
        titles.append(QStringLiteral("%1 %2").arg(minutes).arg(localized("minutes_abbr_text")));
    return titles;
}

QStringList SecurityPaneModel::passwordAttemptsTitles() {
    QStringList titles;
    for (const qint64 attempts : passwordAttemptChoices())
        titles.append(attempts == 0 ? localized("unlimited_text") : QString::number(attempts));
    return titles;
}

bool SecurityPaneModel::isLockIfWindowClosed() const {
    return m_settings.isLockIfWindowClosed();
}

void SecurityPaneModel::setIsLockIfWindowClosed(bool value) {
    m_settings.setIsLockIfWindowClosed(value);
}

bool SecurityPaneModel::isLockInBackground() const {
    return m_settings.isLockInBackground();
}

void SecurityPaneModel::setIsLockInBackground(bool value) {
    m_settings.setIsLockInBackground(value);
}

qint64 SecurityPaneModel::autoLock() const {
    return m_settings.autoLock();
}

void SecurityPaneModel::setAutoLock(qint64 minutes) {
    m_settings.setAutoLock(minutes);
}

bool SecurityPaneModel::isTouchID() const {
    return m_settings.isTouchID();
}

void SecurityPaneModel::setIsTouchID(bool value) {
    m_settings.setIsTouchID(value);
}

int SecurityPaneModel::fastUnlockIndex() const {
    return int(m_settings.fastUnlock());
}

void SecurityPaneModel::setFastUnlockIndex(int index) {
    if (index >= 0)
        m_settings.setFastUnlock(index);
}

int SecurityPaneModel::requirePasswordIndex() const {
    // indexOf() gives -1 for a value that is not listed, and qMax turns that into entry 0. A
    // stored 15 gives 2, and a stored 7 shows as 5 days.
    return qMax(0, int(requirePasswordDays().indexOf(m_settings.requirePassword())));
}

void SecurityPaneModel::setRequirePasswordIndex(int index) {
    // The upper bound matters here because the index reads from the list, and at() requires a
    // valid position.
    if (index >= 0 && index < requirePasswordDays().size())
        m_settings.setRequirePassword(requirePasswordDays().at(index));
}

int SecurityPaneModel::emptyClipboardIndex() const {
    return int(m_settings.emptyClipboard());
}

void SecurityPaneModel::setEmptyClipboardIndex(int index) {
    if (index >= 0)
        m_settings.setEmptyClipboard(index);
}

int SecurityPaneModel::passwordAttemptsIndex() const {
    return qMax(0, int(passwordAttemptChoices().indexOf(m_settings.passwordAttempts())));
}

void SecurityPaneModel::setPasswordAttemptsIndex(int index) {
    if (index >= 0 && index < passwordAttemptChoices().size())
        m_settings.setPasswordAttempts(passwordAttemptChoices().at(index));
}

QString SecurityPaneModel::autoLockText() const {
    const qint64 minutes = autoLock();
    // 0 minutes means that auto-lock is off, so the text says "never" instead of a number.
    if (minutes != 0)
        return QStringLiteral("%1: %2 %3")
            .arg(localized("auto_lock_setting"))
            .arg(minutes)
            .arg(localized("minutes_abbr_text"));
    return QStringLiteral("%1: %2").arg(localized("auto_lock_setting"), localized("never_text"));
}

bool SecurityPaneModel::isAutoLockTextEnabled() const {
    return !isLockInBackground();
}

bool SecurityPaneModel::isTouchIDEnabled() const {
    // A missing check counts as unavailable. The check runs on each call, so a change in
    // availability shows the next time the pane asks.
    return m_touchIDAvailable && m_touchIDAvailable();
}

bool SecurityPaneModel::isRequirePasswordEnabled() const {
    // The password interval can be chosen only while biometric unlock is both available and
    // switched on.
    return isTouchIDEnabled() && isTouchID();
}
