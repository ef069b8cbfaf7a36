/*
 * Builds a small form for a field's name and type and keeps the stored values and the widgets in
 * step both ways. User edits arrive through setName and setTypeValue, the same setters other code
 * may call before or after the sheet is built; each stores the value first and touches its widget
 * only if that widget exists and differs. OK ends the sheet with a true result only while the name
 * is not empty.
 */
#include "editor/ui/EditFieldSheetController.h"

#include "foundation/FieldTypeSet.h"
#include "platform/Strings.h"
#include "shell/ui/Outlet.h"
#include "widgets/SheetLayout.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

EditFieldSheetController::EditFieldSheetController(const QString &name, const QString &type, QObject *parent)
    : SheetController(parent), m_name(name), m_type(type), m_isOkEnabled(!name.isEmpty()) {}

void EditFieldSheetController::buildSheet(QDialog *dialog) {
    auto *layout = new QVBoxLayout(dialog);
    m_titleField = SheetLayout::addTitle(layout, dialog);
    auto *form = new QFormLayout;
    m_nameField = new QLabel(dialog);
    m_nameEntry = Outlet::named(new QLineEdit(m_name, dialog), QStringLiteral("nameEntry"));
    m_nameEntry->setMinimumWidth(260);
    m_typeField = new QLabel(dialog);
    m_typePopup = Outlet::named(new QComboBox(dialog), QStringLiteral("typePopup"));
    form->addRow(m_nameField, m_nameEntry);
    form->addRow(m_typeField, m_typePopup);
    layout->addLayout(form);
    SheetLayout::addCancelAndOk(layout, dialog, &m_cancelButton, &m_okButton);
    // The button takes the state worked out in the constructor, so a sheet opened with an empty
    // name starts with OK disabled.
    m_okButton->setEnabled(m_isOkEnabled);

    m_titleField->setText(Strings::localized(QStringLiteral("edit_field_title")));
    m_nameField->setText(Strings::localized(QStringLiteral("name_prompt")));
    m_typeField->setText(Strings::localized(QStringLiteral("type_prompt")));

    m_typePopup->addItems(FieldTypeSet::names());
    // The names must be in the pop-up before this call, because setCurrentText on a non-editable
    // combo box only selects an entry that is already there.
    setTypeValue(FieldTypeSet::nameOfValue(m_type));

    connect(m_nameEntry, &QLineEdit::textEdited, this, &EditFieldSheetController::setName);
    connect(m_typePopup, &QComboBox::textActivated, this, &EditFieldSheetController::setTypeValue);
    connect(m_okButton, &QPushButton::clicked, this, &EditFieldSheetController::okButtonDidClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &EditFieldSheetController::cancelButtonDidClick);
    m_nameEntry->setFocus();
}

void EditFieldSheetController::setName(const QString &name) {
    m_name = name;
    m_isOkEnabled = !name.isEmpty();
    // While the user types, the texts are already equal and setText is skipped; calling it would
    // move the cursor to the end of the line.
    if (m_nameEntry && m_nameEntry->text() != name)
        m_nameEntry->setText(name);
    if (m_okButton)
        m_okButton->setEnabled(m_isOkEnabled);
}

QString EditFieldSheetController::typeValue() const {
    return FieldTypeSet::nameOfValue(m_type);
}

void EditFieldSheetController::setTypeValue(const QString &typeValue) {
    // A null answer means the name has no type value, and the previous type is then kept.
    const QString type = FieldTypeSet::valueByName(typeValue);
    if (!type.isNull())
        m_type = type;
    if (m_typePopup && m_typePopup->currentText() != typeValue)
        m_typePopup->setCurrentText(typeValue);
}

void EditFieldSheetController::okButtonDidClick() {
    if (!m_isOkEnabled)
        return;
    m_result = true;
    endSheet();
}

void EditFieldSheetController::cancelButtonDidClick() {
    cancel();
}
