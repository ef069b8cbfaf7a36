/*
 * Lays out the security settings in four boxes and keeps them in step with the pane model. Each
 * control is filled from m_model first and connected afterwards; from then on a change by the user
 * goes straight to the model. Where one setting changes how another is shown, the handler ends
 * with updateAutoLock or updateRequirePassword, which read the model again rather than work the
 * state out here. The constructor calls both once at the end, when the widgets they touch exist.
 */
#include "shell/ui/SecurityViewController.h"

#include "foundation/SettingsModel.h"
#include "platform/Strings.h"
#include "shell/ShellNames.h"
#include "shell/ui/Outlet.h"
#include "shell/ui/PaneWidgets.h"
#include "storage/TouchIDModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Lets the constructor pass plain literals as names and keeps the widget's own type, so the result
// fits the typed members.
template <class W> W *named(W *widget, const char *name) {
    return Outlet::named(widget, QString::fromLatin1(name));
}
} // namespace

SecurityViewController::SecurityViewController(QWidget *parent)
    : QWidget(parent), m_model(SettingsModel::instance(), &TouchIDModel::isAvailable) {
    setObjectName(QStringLiteral("SecurityViewController"));

    QGroupBox *locks = PaneWidgets::box(QStringLiteral("locks_prompt"), this);
    m_lockIfWindowClosedButton =
        named(new QCheckBox(localized("lock_if_window_closed_button"), locks), "lock_if_window_closed_button");
    m_lockIfWindowClosedButton->setChecked(m_model.isLockIfWindowClosed());
    connect(m_lockIfWindowClosedButton, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setIsLockIfWindowClosed(on); });
    m_lockInBackgroundButton =
        named(new QCheckBox(localized("lock_in_background_button"), locks), "lock_in_background_button");
    // Set before the connection is made: the handler calls updateAutoLock, which uses
    // m_autoLockField, and that label is created only further down.
    m_lockInBackgroundButton->setChecked(m_model.isLockInBackground());
    connect(m_lockInBackgroundButton, &QCheckBox::toggled, this, [this](bool on) {
        m_model.setIsLockInBackground(on);
        updateAutoLock();
    });
    m_autoLockField = named(new QLabel(locks), "autoLockField");
    m_autoLockSlider = named(new QSlider(Qt::Horizontal, locks), "auto_lock_setting");
    // Positions are minutes, and the left end, 0, is the one labelled as never.
    m_autoLockSlider->setRange(0, int(SecurityPaneModel::maxAutoLockMinutes));
    // Page Up and Page Down move by five minutes, the arrow keys by one.
    m_autoLockSlider->setPageStep(5);
    {
        // A stored value beyond the slider's end stays stored until the user moves the slider.
        const QSignalBlocker blocker(m_autoLockSlider);
        // The value is limited as a 64-bit number before it is narrowed to int, so a huge one
        // lands on the slider's end instead of wrapping, and -5 lands on 0.
        m_autoLockSlider->setValue(int(qBound<qint64>(0, m_model.autoLock(), SecurityPaneModel::maxAutoLockMinutes)));
    }
    connect(m_autoLockSlider, &QSlider::valueChanged, this, [this](int minutes) {
        // During a drag valueChanged comes for the positions passed on the way, so the setting and
        // the label follow the handle.
        m_model.setAutoLock(minutes);
        updateAutoLock();
    });
    auto *sliderRow = new QHBoxLayout;
    sliderRow->addWidget(new QLabel(localized("never_text"), locks));
    sliderRow->addWidget(m_autoLockSlider, 1);
    // The 60 is written out here while the slider's end comes from maxAutoLockMinutes, so the two
    // have to change together.
    sliderRow->addWidget(new QLabel(QStringLiteral("60 %1").arg(localized("minutes_abbr_text")), locks));
    auto *locksLayout = new QVBoxLayout(locks);
    locksLayout->addWidget(m_lockIfWindowClosedButton);
    locksLayout->addWidget(m_lockInBackgroundButton);
    locksLayout->addWidget(m_autoLockField);
    locksLayout->addLayout(sliderRow);

    QGroupBox *authentication = PaneWidgets::box(QStringLiteral("authentication_prompt"), this);
    m_fastUnlockPopup = named(new QComboBox(authentication), "fast_unlock_setting");
    PaneWidgets::fill(m_fastUnlockPopup, SecurityPaneModel::fastUnlockTitles(), m_model.fastUnlockIndex());
    // The activated signal reports choices made by the user, not an index set by code, so filling
    // a popup stores nothing. It also comes when the current entry is picked again, which stores
    // the same index once more. The other popups here use it the same way.
    connect(m_fastUnlockPopup, &QComboBox::activated, this, [this](int index) {
        m_model.setFastUnlockIndex(index);
        updateRequirePassword();
    });
    m_touchIDButton = named(new QCheckBox(localized("touch_id_button"), authentication), "touch_id_button");
    // Set before connecting, as above: the handler reaches m_requirePasswordPopup through
    // updateRequirePassword, and that popup does not exist yet.
    m_touchIDButton->setChecked(m_model.isTouchID());
    connect(m_touchIDButton, &QCheckBox::toggled, this, [this](bool on) {
        m_model.setIsTouchID(on);
        updateRequirePassword();
    });
    m_requirePasswordField = new QLabel(localized("require_password_setting"), authentication);
    m_requirePasswordPopup = named(new QComboBox(authentication), "require_password_setting");
    // The buddy link lets assistive technology name the popup by its label; a form layout given a
    // finished label does not make that link itself.
    m_requirePasswordField->setBuddy(m_requirePasswordPopup);
    PaneWidgets::fill(m_requirePasswordPopup, SecurityPaneModel::requirePasswordTitles(),
                      m_model.requirePasswordIndex());
    connect(m_requirePasswordPopup, &QComboBox::activated, this,
            [this](int index) { m_model.setRequirePasswordIndex(index); });
    auto *fastUnlockField = new QLabel(localized("fast_unlock_setting"), authentication);
    fastUnlockField->setBuddy(m_fastUnlockPopup);
    // What turning these on costs: the password leaves the program for the keyring.
    auto *storedPasswordNote =
        named(new QLabel(localized("stored_password_note"), authentication), "stored_password_note");
    storedPasswordNote->setWordWrap(true);
    auto *authLayout = new QFormLayout(authentication);
    authLayout->addRow(fastUnlockField, m_fastUnlockPopup);
    authLayout->addRow(storedPasswordNote);
    authLayout->addRow(m_touchIDButton);
    authLayout->addRow(m_requirePasswordField, m_requirePasswordPopup);
    // Without biometric unlock (always so on Linux) the check box and the period it governs mean
    // nothing: they are hidden, not shown checked and greyed.
    const bool biometrics = m_model.isTouchIDEnabled();
    // Hiding works on whole rows, so naming the popup in the second call hides
    // m_requirePasswordField with it.
    authLayout->setRowVisible(m_touchIDButton, biometrics);
    authLayout->setRowVisible(m_requirePasswordPopup, biometrics);

    QGroupBox *clipboard = PaneWidgets::box(QStringLiteral("clipboard_prompt"), this);
    m_emptyClipboardPopup = named(new QComboBox(clipboard), "empty_clipboard_setting");
    PaneWidgets::fill(m_emptyClipboardPopup, SecurityPaneModel::emptyClipboardTitles(), m_model.emptyClipboardIndex());
    connect(m_emptyClipboardPopup, &QComboBox::activated, this,
            [this](int index) { m_model.setEmptyClipboardIndex(index); });
    auto *emptyClipboardField = new QLabel(localized("empty_clipboard_setting"), clipboard);
    emptyClipboardField->setBuddy(m_emptyClipboardPopup);
    auto *clipboardLayout = new QFormLayout(clipboard);
    clipboardLayout->addRow(emptyClipboardField, m_emptyClipboardPopup);

    QGroupBox *selfErase = PaneWidgets::box(QStringLiteral("self_erase_prompt"), this);
    m_passwordAttemptsPopup = named(new QComboBox(selfErase), "password_attempts_setting");
    PaneWidgets::fill(m_passwordAttemptsPopup, SecurityPaneModel::passwordAttemptsTitles(),
                      m_model.passwordAttemptsIndex());
    connect(m_passwordAttemptsPopup, &QComboBox::activated, this,
            [this](int index) { m_model.setPasswordAttemptsIndex(index); });
    auto *attemptsField = new QLabel(localized("password_attempts_setting"), selfErase);
    attemptsField->setBuddy(m_passwordAttemptsPopup);
    auto *eraseLayout = new QFormLayout(selfErase);
    eraseLayout->addRow(attemptsField, m_passwordAttemptsPopup);

    auto *helpRow = new QHBoxLayout;
    helpRow->addStretch();
    helpRow->addWidget(PaneWidgets::helpButton(ShellNames::Help::security, this));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(locks);
    layout->addWidget(authentication);
    layout->addWidget(clipboard);
    layout->addWidget(selfErase);
    // The stretch takes up spare height, which keeps the boxes at the top and the help button at
    // the bottom.
    layout->addStretch();
    layout->addLayout(helpRow);

    updateAutoLock();
    updateRequirePassword();
}

// Called after the slider or the background check box has written to the model, so the text and
// its look come from the new values.
void SecurityViewController::updateAutoLock() {
    m_autoLockField->setText(m_model.autoLockText());
    // The disabled look is the palette's disabled text colour, light and dark alike.
    m_autoLockField->setEnabled(m_model.isAutoLockTextEnabled());
}

// Called after the fast unlock popup or the biometric check box has written to the model. The
// label is switched together with its popup, so both look usable or greyed at the same time.
void SecurityViewController::updateRequirePassword() {
    m_touchIDButton->setEnabled(m_model.isTouchIDEnabled());
    const bool enabled = m_model.isRequirePasswordEnabled();
    m_requirePasswordPopup->setEnabled(enabled);
    m_requirePasswordField->setEnabled(enabled);
}
