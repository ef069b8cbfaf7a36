/*
 * Takes the master password and hands it to SEPopupModel for checking. Edits in either the masked
 * or the plain field go through setPassword, which keeps m_password and both fields equal. OK or
 * Return locks the inputs and starts the check; wrongPasswordDidEnter unlocks them and shows an
 * error line that a timer hides again, and a new push unlocks them too. The text is cleared each
 * time the screen is about to appear.
 */
#include "extension/ui/SEPasswordLayout.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEPopupModel.h"
#include "extension/ui/SEPopupViewController.h"
#include "platform/Strings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int errorShowMs = 1500;

} // namespace

SEPasswordLayout::SEPasswordLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(QStringLiteral("PasswordLayout"));
    m_promptField = named(new QLabel(this), "promptField");
    m_promptField->setWordWrap(true);
    m_secureField = named(new QLineEdit(this), "secureField");
    m_secureField->setEchoMode(QLineEdit::Password);
    // A master password may be typed with any keyboard layout or input method.
    m_secureField->setAttribute(Qt::WA_InputMethodEnabled, true);
    m_textField = named(new QLineEdit(this), "textField");
    // Starts hidden to match m_isShowPassword, which is false until the box is ticked.
    m_textField->setVisible(false);
    m_showPasswordButton = named(new QCheckBox(this), "showPasswordButton");
    m_okButton = named(new QPushButton(this), "okButton");
    m_okButton->setDefault(true);
    m_errorField = named(new QLabel(this), "errorField");
    QPalette errorPalette = m_errorField->palette();
    errorPalette.setColor(QPalette::WindowText, QColor(Qt::red));
    m_errorField->setPalette(errorPalette);
    m_errorField->setVisible(false);
    m_helpButton = makeHelpButton();
    m_optionsButton = makeOptionsButton();

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_promptField);
    layout->addWidget(m_secureField);
    layout->addWidget(m_textField);
    layout->addWidget(m_errorField);
    auto *row = new QHBoxLayout();
    row->addWidget(m_showPasswordButton);
    row->addStretch();
    row->addWidget(m_okButton);
    layout->addLayout(row);
    layout->addStretch();
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(m_helpButton);
    bottom->addStretch();
    bottom->addWidget(m_optionsButton);
    layout->addLayout(bottom);

    m_errorTimer = new QTimer(this);
    m_errorTimer->setSingleShot(true);
    m_errorTimer->setInterval(errorShowMs);
    connect(m_errorTimer, &QTimer::timeout, this, [this] { m_errorField->setVisible(false); });
    connect(m_secureField, &QLineEdit::textChanged, this, &SEPasswordLayout::setPassword);
    connect(m_textField, &QLineEdit::textChanged, this, &SEPasswordLayout::setPassword);
    connect(m_secureField, &QLineEdit::returnPressed, this, &SEPasswordLayout::okButtonDidClick);
    connect(m_textField, &QLineEdit::returnPressed, this, &SEPasswordLayout::okButtonDidClick);
    connect(m_okButton, &QPushButton::clicked, this, &SEPasswordLayout::okButtonDidClick);
    connect(m_showPasswordButton, &QCheckBox::toggled, this, &SEPasswordLayout::setIsShowPassword);
    localizeView();
}

// okButtonDidClick leaves the inputs disabled unless a wrong password is reported, and the popup
// reuses the screen object, so a new push has to enable them again.
void SEPasswordLayout::layoutDidPush(const QVariantMap &) {
    setIsLayoutEnabled(true);
}

void SEPasswordLayout::viewWillAppear() {
    resetPassword();
    localizeView();
}

void SEPasswordLayout::viewDidAppear() {
    visibleField()->setFocus();
}

// Clearing a field that holds text emits textChanged and so runs setPassword with an empty string,
// which leaves m_password empty as well.
void SEPasswordLayout::resetPassword() {
    m_password.clear();
    m_secureField->clear();
    m_textField->clear();
    m_errorField->setVisible(false);
}

void SEPasswordLayout::localizeView() {
    m_promptField->setText(Strings::localized(QStringLiteral("enter_password_prompt")));
    m_showPasswordButton->setText(Strings::localized(QStringLiteral("show_password_button")));
    m_okButton->setText(Strings::localized(QStringLiteral("ok_button")));
    m_errorField->setText(Strings::localized(QStringLiteral("wrong_password_error")));
}

// setText emits textChanged, which calls this method again; the comparisons end that loop. Typing
// "ab" in the masked field sets the plain one to "ab", and the nested call finds both equal and
// changes nothing.
void SEPasswordLayout::setPassword(const QString &password) {
    m_password = password;
    // Both fields hold the same text, so switching between them loses nothing.
    if (m_secureField->text() != password)
        m_secureField->setText(password);
    if (m_textField->text() != password)
        m_textField->setText(password);
}

// Runs from the check box and from code alike. setChecked emits toggled only on a real change, so
// the two don't call each other endlessly. The flag is set first because visibleField reads it.
void SEPasswordLayout::setIsShowPassword(bool show) {
    m_isShowPassword = show;
    m_showPasswordButton->setChecked(show);
    m_textField->setVisible(show);
    m_secureField->setVisible(!show);
    visibleField()->setFocus();
}

void SEPasswordLayout::setIsLayoutEnabled(bool enabled) {
    m_isLayoutEnabled = enabled;
    for (QWidget *widget : {static_cast<QWidget *>(m_secureField), static_cast<QWidget *>(m_textField),
                            static_cast<QWidget *>(m_okButton), static_cast<QWidget *>(m_showPasswordButton)})
        widget->setEnabled(enabled);
}

void SEPasswordLayout::okButtonDidClick() {
    if (m_password.isEmpty() || !m_isLayoutEnabled)
        return;
    // Locked before the call: if the answer came back during it, wrongPasswordDidEnter would
    // unlock the inputs, and locking afterwards would undo that.
    setIsLayoutEnabled(false);
    SEPopupModel::instance().authenticateWithPassword(m_password);
}

void SEPasswordLayout::wrongPasswordDidEnter() {
    // Enabled before the focus is set, since a disabled field doesn't take it.
    setIsLayoutEnabled(true);
    visibleField()->setFocus();
    m_errorField->setVisible(true);
    // Starting a running timer restarts it: a second error 1000 ms after the first keeps the line
    // up until 2500 ms.
    m_errorTimer->start();
}

// isHidden reads the label's own state, so the answer holds even while the whole screen is off
// display, when isVisible would be false.
bool SEPasswordLayout::isErrorShown() const {
    return !m_errorField->isHidden();
}

QLineEdit *SEPasswordLayout::visibleField() const {
    return m_isShowPassword ? m_textField : m_secureField;
}
