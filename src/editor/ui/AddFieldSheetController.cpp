/*
 * Runs a sheet that collects the name and value of a field and keeps both in members, which
 * callers read afterwards. Typed text, a picked login, a generated password and a chosen date all
 * pass through the same two setters, which update the member first and then the line edit. What
 * the action button does is settled in the constructor and carried out in actionButtonDidClick, by
 * way of a menu or a popover. OK ends the sheet with the members as they stand, while Cancel
 * clears them first.
 */
#include "editor/ui/AddFieldSheetController.h"

#include "editor/ui/EditorPopover.h"
#include "foundation/MiscUtils.h"
#include "foundation/XFieldBuilder.h"
#include "platform/Strings.h"
#include "shell/ui/Outlet.h"
#include "widgets/SheetLayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

AddFieldSheetController::AddFieldSheetController(const std::optional<QString> &fieldName, const QString &fieldType,
                                                 QObject *parent)
    : SheetController(parent), m_fieldName(fieldName), m_fieldType(fieldType) {
    // Worked out here so that the state is right before any widget exists; buildSheet then copies
    // it to the button.
    m_isOkEnabled = fieldName && !fieldName->isEmpty();
    // actionForField judges a whole field, not a type string, so a temporary one is built just to
    // ask it.
    XFieldBuilder probe;
    probe.setType(fieldType).setName(fieldName.value_or(QString()));
    m_action = EditCardFieldCell::actionForField(*probe.build());
}

void AddFieldSheetController::buildSheet(QDialog *dialog) {
    auto *layout = new QVBoxLayout(dialog);
    m_titleField = SheetLayout::addTitle(layout, dialog);
    auto *form = new QFormLayout;
    m_fieldNamePrompt = new QLabel(dialog);
    m_fieldNameField = Outlet::named(new QLineEdit(dialog), QStringLiteral("fieldNameField"));
    m_fieldNameField->setMinimumWidth(280);
    m_fieldNameField->setText(m_fieldName.value_or(QString()));
    form->addRow(m_fieldNamePrompt, m_fieldNameField);
    m_fieldValuePrompt = new QLabel(dialog);
    m_fieldValueField = Outlet::named(new QLineEdit(dialog), QStringLiteral("fieldValueField"));
    m_actionButton = Outlet::named(new QToolButton(dialog), QStringLiteral("actionButton"));
    auto *valueRow = new QHBoxLayout;
    valueRow->addWidget(m_fieldValueField, 1);
    valueRow->addWidget(m_actionButton);
    form->addRow(m_fieldValuePrompt, valueRow);
    layout->addLayout(form);
    SheetLayout::addCancelAndOk(layout, dialog, &m_cancelButton, &m_okButton);
    m_okButton->setEnabled(m_isOkEnabled);

    m_titleField->setText(Strings::localized(QStringLiteral("add_field_title")));
    m_fieldNamePrompt->setText(Strings::localized(QStringLiteral("field_name_prompt")));
    m_fieldValuePrompt->setText(Strings::localized(QStringLiteral("field_value_prompt")));
    EditCardFieldCell::setUpActionButton(m_actionButton, m_action);
    // A value set before the sheet was built is shown. Without one the line edit starts empty and
    // fieldValue() stays unset, which differs from an empty string.
    if (m_fieldValue)
        m_fieldValueField->setText(*m_fieldValue);

    // textEdited reports only the user's typing, not setText, so the setters can write to the line
    // edits without being called back.
    connect(m_fieldNameField, &QLineEdit::textEdited, this, &AddFieldSheetController::setFieldName);
    connect(m_fieldValueField, &QLineEdit::textEdited, this, &AddFieldSheetController::setFieldValue);
    connect(m_okButton, &QPushButton::clicked, this, &AddFieldSheetController::okButtonDidClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &AddFieldSheetController::cancelButtonDidClick);
    connect(m_actionButton, &QToolButton::clicked, this, &AddFieldSheetController::actionButtonDidClick);
    // The name of a typed field is already filled in from the menu; a text field needs one first.
    QLineEdit *focus = m_fieldType == QLatin1String("text") ? m_fieldNameField : m_fieldValueField;
    // With the proxy set, focus given to the dialog itself lands in the chosen line edit too.
    dialog->setFocusProxy(focus);
    focus->setFocus();
}

void AddFieldSheetController::setFieldName(const QString &name) {
    m_fieldName = name;
    m_isOkEnabled = !name.isEmpty();
    // The pointer is null until buildSheet has run. Equal text is not written again, because
    // setText moves the cursor to the end, which would disturb typing in the middle of a word.
    if (m_fieldNameField && m_fieldNameField->text() != name)
        m_fieldNameField->setText(name);
    if (m_okButton)
        m_okButton->setEnabled(m_isOkEnabled);
}

void AddFieldSheetController::setFieldValue(const QString &value) {
    m_fieldValue = value;
    // Same guard as in setFieldName: the value may arrive before the widgets do, and typed text
    // must not be written back.
    if (m_fieldValueField && m_fieldValueField->text() != value)
        m_fieldValueField->setText(value);
}

void AddFieldSheetController::okButtonDidClick() {
    // This method is public and can be called without the button, so the rule that a name is
    // required is tested here as well.
    if (m_isOkEnabled)
        endSheet();
}

void AddFieldSheetController::cancelButtonDidClick() {
    cancel();
}

void AddFieldSheetController::cancel() {
    // Both results are cleared before the base class takes over, so code that runs as the sheet
    // ends already finds them unset.
    m_fieldName.reset();
    m_fieldValue.reset();
    SheetController::cancel();
}

void AddFieldSheetController::sheetWillEnd() {
    // A popover may still be open when the sheet ends, for instance when the user presses OK
    // without picking a date.
    closePopover();
}

void AddFieldSheetController::actionButtonDidClick() {
    switch (m_action) {
    case EditCardFieldCell::Action::InsertLogins: {
        QMenu *menu = EditCardFieldCell::recentLoginsMenu(this, [this](QAction *item) { insertLogin(item); });
        // The point is the button's lower left corner: for a button 24 pixels high the menu opens
        // 24 below its top. popup returns at once, and the choice arrives later through
        // insertLogin.
        menu->popup(m_actionButton->mapToGlobal(QPoint(0, m_actionButton->height())));
        break;
    }
    case EditCardFieldCell::Action::GeneratePassword:
        // A second click while the popover is open does nothing. m_popover is a QPointer, so it
        // turns null when the popover is destroyed and the button works again.
        if (m_popover)
            return;
        if (QWidget *generator = EditCardFieldCell::generatorContent(
                [this](const QString &password) {
                    setFieldValue(password);
                    closePopover();
                },
                [this]() { closePopover(); })) {
            showPopover(generator);
        } else {
            // With no generator widget to show, a password is made and filled in directly.
            setFieldValue(EditCardFieldCell::generatePassword());
        }
        break;
    case EditCardFieldCell::Action::SelectDate: {
        if (m_popover)
            return;
        auto *selector = new SelectDateViewController;
        // The chosen date comes back through dateSelector.
        selector->setDelegate(this);
        showPopover(selector);
        break;
    }
    case EditCardFieldCell::Action::None:
        break;
    }
}

void AddFieldSheetController::insertLogin(QAction *item) {
    setFieldValue(item->text());
}

void AddFieldSheetController::dateSelector(SelectDateViewController *, const QDateTime &date) {
    // The value is kept as text, so the date is formatted before it is stored.
    setFieldValue(MiscUtils::dateStringFromDate(date));
    closePopover();
}

void AddFieldSheetController::showPopover(QWidget *content) {
    EditorPopover::present(m_popover, content, m_actionButton);
}

void AddFieldSheetController::closePopover() {
    // sheetWillEnd calls this without looking for an open popover, so dismiss has to accept an
    // empty m_popover.
    EditorPopover::dismiss(m_popover);
}
