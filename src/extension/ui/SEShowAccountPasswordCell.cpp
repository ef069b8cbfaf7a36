/*
 * Adds a reveal button to the basic row and switches the label between the password and a mask.
 * The stored value is never masked, so copying does not depend on what is shown.
 */
#include "extension/ui/SEShowAccountPasswordCell.h"

#include "extension/SESettingsModel.h"
#include "extension/ui/SELayoutViewController.h"
#include "platform/Strings.h"

#include <QLabel>
#include <QToolButton>

SEShowAccountPasswordCell::SEShowAccountPasswordCell(QWidget *parent) : SEShowAccountCell(parent) {
    m_showButton = addButton("showButton");
    m_showButton->setCheckable(true);
    connect(m_showButton, &QToolButton::clicked, this, &SEShowAccountPasswordCell::showButtonDidClick);
}

// The value is stored before the visibility is set, since setShowPassword reads it through
// copyValue.
void SEShowAccountPasswordCell::setPassword(const std::optional<QString> &password) {
    setPrompt(Strings::localized(QStringLiteral("password_prompt")));
    setValue(password);
    setShowPassword(!SESettingsModel::instance().isHidePasswords());
    copyButton()->setAccessibleDescription(promptField()->text());
}

void SEShowAccountPasswordCell::showButtonDidClick() {
    setShowPassword(!m_isShowPassword);
}

void SEShowAccountPasswordCell::setShowPassword(bool show) {
    m_isShowPassword = show;
    // setValueText also sets the tool tip, so the mask covers the password there too.
    setValueText(show ? copyValue().value_or(QString()) : mask);
    SELayoutViewController::setRevealButton(m_showButton, show);
    // A click has already toggled the checkable button; setting it here keeps it in step when the
    // code changes the state.
    m_showButton->setChecked(show);
}
