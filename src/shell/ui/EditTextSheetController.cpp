/*
 * Edits one line of text in a sheet and keeps the result apart from the widgets. Typing, the
 * initial text and outside calls all go through setText, which stores the text and decides whether
 * OK is enabled. OK ends the sheet with the text kept, while Cancel clears it first.
 */
#include "shell/ui/EditTextSheetController.h"

#include "platform/Strings.h"
#include "shell/ui/Outlet.h"
#include "widgets/SheetLayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

EditTextSheetController::EditTextSheetController(const QString &title, const QString &prompt, const QString &text,
                                                 const std::optional<QRegularExpression> &regex, QObject *parent)
    : SheetController(parent), m_title(title), m_prompt(prompt), m_regex(regex) {
    // Runs before the widgets exist, so setText tests them for null and buildSheet picks up the
    // stored text and state.
    setText(text);
}

void EditTextSheetController::buildSheet(QDialog *dialog) {
    auto *layout = new QVBoxLayout(dialog);
    m_titleField = SheetLayout::addTitle(layout, dialog);
    m_promptField = Outlet::named(new QLabel(dialog), QStringLiteral("promptField"));
    layout->addWidget(m_promptField);
    m_textField = Outlet::named(new QLineEdit(dialog), QStringLiteral("textField"));
    m_textField->setMinimumWidth(300);
    m_textField->setText(m_text.value_or(QString()));
    layout->addWidget(m_textField);
    auto *buttons = new QDialogButtonBox(dialog);
    m_cancelButton =
        Outlet::named(buttons->addButton(QString(), QDialogButtonBox::RejectRole), QStringLiteral("cancelButton"));
    m_okButton = Outlet::named(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    m_okButton->setEnabled(m_isOkEnabled);
    layout->addWidget(buttons);

    m_titleField->setText(m_title);
    m_promptField->setText(m_prompt);
    m_cancelButton->setText(Strings::localized(QStringLiteral("cancel_button")));
    m_okButton->setText(Strings::localized(QStringLiteral("ok_button")));

    // textEdited is sent for the user's edits only, so the setText call on the field below does
    // not come back here.
    connect(m_textField, &QLineEdit::textEdited, this, &EditTextSheetController::setText);
    connect(m_okButton, &QPushButton::clicked, this, &EditTextSheetController::okButtonDidClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &EditTextSheetController::cancelButtonDidClick);
}

void EditTextSheetController::setText(const QString &text) {
    m_text = text;
    // Empty text disables OK even without a pattern.
    m_isOkEnabled = !text.isEmpty() && (!m_regex || m_regex->match(text).hasMatch());
    // While the user types, the field already holds this text; writing it again would move the
    // cursor to the end.
    if (m_textField && m_textField->text() != text)
        m_textField->setText(text);
    if (m_okButton)
        m_okButton->setEnabled(m_isOkEnabled);
}

void EditTextSheetController::okButtonDidClick() {
    // Guards direct calls, which a disabled button does not stop.
    if (m_isOkEnabled)
        endSheet();
}

void EditTextSheetController::cancelButtonDidClick() {
    cancel();
}

void EditTextSheetController::cancel() {
    // Cleared before the base class cancels, so whatever that triggers already finds no text.
    m_text.reset();
    SheetController::cancel();
}
