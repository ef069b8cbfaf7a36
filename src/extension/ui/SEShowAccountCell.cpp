/*
 * Shows a prompt above a selectable value and reports the text to copy through a signal, leaving
 * the clipboard to whoever listens. The text on show and the stored value are separate, so a
 * derived cell can display one thing and copy another. Derived cells extend the row through
 * addButton and the protected setters.
 */
#include "extension/ui/SEShowAccountCell.h"

#include "extension/ui/SELayoutViewController.h"
#include "platform/Strings.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using Outlet = SELayoutViewController;

SEShowAccountCell::SEShowAccountCell(QWidget *parent) : QWidget(parent) {
    m_promptField = Outlet::named(new QLabel(this), "promptField");
    // The prompt borrows the palette's placeholder colour, so it looks weaker than the value and
    // still follows the theme.
    QPalette palette = m_promptField->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    m_promptField->setPalette(palette);
    m_valueField = Outlet::named(new QLabel(this), "valueField");
    m_valueField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Long values are cut, never widen the popup.
    m_valueField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_valueField->setMinimumWidth(1);
    // The value row does not exist yet, so addButton only creates this button; it is placed in the
    // row further down.
    m_copyButton = addButton("copyButton");
    const QIcon copyIcon = QIcon::fromTheme(QStringLiteral("edit-copy"));
    if (copyIcon.isNull())
        m_copyButton->setText(Strings::localized(QStringLiteral("copy_button")));
    else
        m_copyButton->setIcon(copyIcon);
    m_copyButton->setToolTip(Strings::localized(QStringLiteral("copy_button")));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    layout->setSpacing(0);
    layout->addWidget(m_promptField);
    m_valueRow = new QHBoxLayout();
    m_valueRow->addWidget(m_valueField, 1);
    m_valueRow->addWidget(m_copyButton);
    layout->addLayout(m_valueRow);
    // copyValue is virtual and is called at the click, not now, so an override supplies the value
    // current at that moment.
    connect(m_copyButton, &QToolButton::clicked, this, [this] { Q_EMIT copyButtonDidClick(copyValue()); });
}

// Inserting at count minus one keeps the copy button last: with value and copy in the row the
// count is 2, so a new button goes to index 1, between them.
QToolButton *SEShowAccountCell::addButton(const char *name) {
    auto *button = Outlet::named(new QToolButton(this), name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    if (m_valueRow)
        m_valueRow->insertWidget(m_valueRow->count() - 1, button);
    return button;
}

void SEShowAccountCell::setPrompt(const QString &prompt) {
    m_promptField->setText(prompt);
}

// The tool tip repeats the full text, since the label may be too narrow for it.
void SEShowAccountCell::setValueText(const QString &text) {
    m_valueField->setText(text);
    m_valueField->setToolTip(text);
}

// A missing login is stored as an empty string, so the signal then carries an empty text and not
// none.
void SEShowAccountCell::setLogin(const std::optional<QString> &login) {
    setPrompt(Strings::localized(QStringLiteral("login_prompt")));
    m_value = login.value_or(QString());
    setValueText(*m_value);
    m_copyButton->setAccessibleDescription(promptField()->text());
}

// Unlike the login, a missing value stays none for copying and only the label falls back to empty
// text.
void SEShowAccountCell::setExtra(const AFExtra &extra) {
    setPrompt(extra.name().value_or(QString()));
    m_value = extra.value();
    setValueText(m_value.value_or(QString()));
    m_copyButton->setAccessibleDescription(promptField()->text());
}
