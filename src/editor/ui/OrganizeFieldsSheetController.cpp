/*
 * Keeps a table of field names and types in step with the fields model, which holds the data while
 * the table is only a copy of it. A button click is checked against the selected row, the model is
 * changed, and the row number it returns goes to updateTableAndSelectRow, which refills the table
 * and restores the selection. Adding and editing first open a second sheet and change the model in
 * its callback. The widgets exist only once buildSheet has run, so the methods that touch them
 * need it first, apart from the few that test the table for null.
 */
#include "editor/ui/OrganizeFieldsSheetController.h"

#include "editor/ui/EditFieldSheetController.h"
#include "platform/Strings.h"
#include "shell/ui/Outlet.h"
#include "widgets/SheetLayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

OrganizeFieldsSheetController::OrganizeFieldsSheetController(std::shared_ptr<EditCardModel> model, QObject *parent)
    : SheetController(parent), m_fields(std::move(model)) {}

void OrganizeFieldsSheetController::buildSheet(QDialog *dialog) {
    auto *layout = new QVBoxLayout(dialog);
    m_titleField = SheetLayout::addTitle(layout, dialog);
    m_tableView = Outlet::named(new QTableWidget(0, 2, dialog), QStringLiteral("tableView"));
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tableView->setMinimumSize(380, 220);
    auto *nameColumn = new QTableWidgetItem(Strings::localized(QStringLiteral("name_title")));
    // The user role holds a column identifier that stays the same whatever language the visible
    // title is in.
    nameColumn->setData(Qt::UserRole, QStringLiteral("field_name_column"));
    auto *typeColumn = new QTableWidgetItem(Strings::localized(QStringLiteral("type_title")));
    typeColumn->setData(Qt::UserRole, QStringLiteral("field_type_column"));
    m_tableView->setHorizontalHeaderItem(0, nameColumn);
    m_tableView->setHorizontalHeaderItem(1, typeColumn);
    layout->addWidget(m_tableView, 1);

    auto *buttons = new QHBoxLayout;
    // Buttons join the row in the order of the calls, so the stretch added before the last call
    // pushes Close to the far end.
    auto button = [&](const QString &name, const QString &text) {
        auto *b = Outlet::named(new QPushButton(text, dialog), name);
        // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
        // then take Enter from Close, the default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_addButton = button(QStringLiteral("addButton"), QStringLiteral("+"));
    m_removeButton = button(QStringLiteral("removeButton"), QStringLiteral("\u2212"));
    m_editButton = button(QStringLiteral("editButton"), Strings::localized(QStringLiteral("edit_button")));
    m_upButton = button(QStringLiteral("upButton"), QStringLiteral("\u2191"));
    m_downButton = button(QStringLiteral("downButton"), QStringLiteral("\u2193"));
    m_addButton->setToolTip(Strings::localized(QStringLiteral("add_field_button")));
    m_removeButton->setToolTip(Strings::localized(QStringLiteral("delete_command")));
    buttons->addStretch();
    m_closeButton = button(QStringLiteral("closeButton"), Strings::localized(QStringLiteral("close_button")));
    m_closeButton->setDefault(true);
    layout->addLayout(buttons);

    m_titleField->setText(Strings::localized(QStringLiteral("organize_fields_title")));

    connect(m_addButton, &QPushButton::clicked, this, &OrganizeFieldsSheetController::addButtonDidClick);
    connect(m_removeButton, &QPushButton::clicked, this, &OrganizeFieldsSheetController::removeButtonDidClick);
    connect(m_editButton, &QPushButton::clicked, this, &OrganizeFieldsSheetController::editButtonDidClick);
    connect(m_upButton, &QPushButton::clicked, this, &OrganizeFieldsSheetController::upButtonDidClick);
    connect(m_downButton, &QPushButton::clicked, this, &OrganizeFieldsSheetController::downButtonDidClick);
    connect(m_closeButton, &QPushButton::clicked, this, &OrganizeFieldsSheetController::closeButtonDidClick);
    connect(m_tableView, &QTableWidget::itemSelectionChanged, this, &OrganizeFieldsSheetController::updateButtons);
    connect(m_tableView, &QTableWidget::cellDoubleClicked, this, &OrganizeFieldsSheetController::doubleClick);
    // Filling the table sends no selection signal, so the buttons need their own first update.
    reloadTable();
    updateButtons();
}

void OrganizeFieldsSheetController::reloadTable() {
    // Without the blocker, shrinking the table could drop the selection and run updateButtons
    // while the rows are half filled. Callers must therefore update the buttons themselves
    // afterwards.
    const QSignalBlocker blocker(m_tableView);
    m_tableView->clearContents();
    m_tableView->setRowCount(m_fields.rowCount());
    for (int row = 0; row < m_fields.rowCount(); ++row) {
        m_tableView->setItem(row, 0, new QTableWidgetItem(m_fields.nameAtRow(row)));
        m_tableView->setItem(row, 1, new QTableWidgetItem(m_fields.typeNameAtRow(row)));
    }
}

// Gives -1 when nothing is selected or the table isn't built yet. Single selection of whole rows
// means the first range is the selected row.
int OrganizeFieldsSheetController::selectedRow() const {
    if (!m_tableView)
        return -1;
    const QList<QTableWidgetSelectionRange> ranges = m_tableView->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

bool OrganizeFieldsSheetController::validateAction(OrganizeFieldsModel::Action action) const {
    return m_fields.validateAction(action, selectedRow());
}

void OrganizeFieldsSheetController::updateButtons() {
    using Action = OrganizeFieldsModel::Action;
    m_addButton->setEnabled(validateAction(Action::Add));
    m_removeButton->setEnabled(validateAction(Action::Remove));
    m_editButton->setEnabled(validateAction(Action::Edit));
    m_upButton->setEnabled(validateAction(Action::Up));
    m_downButton->setEnabled(validateAction(Action::Down));
    m_closeButton->setEnabled(validateAction(Action::Close));
}

void OrganizeFieldsSheetController::updateTableAndSelectRow(int row) {
    reloadTable();
    // The wanted row may not fit the refilled table, so the model adjusts it; a negative result
    // leaves nothing selected.
    row = m_fields.clampedRow(row);
    m_tableView->clearSelection();
    if (row >= 0)
        m_tableView->selectRow(row);
    // The selection signal can't be relied on here. When the only field is removed, the row count
    // goes from 1 to 0 under the blocker, the selection vanishes silently, and clearSelection then
    // has nothing to report.
    updateButtons();
}

void OrganizeFieldsSheetController::addButtonDidClick() {
    auto *sheet = new EditFieldSheetController(QString(), QStringLiteral("text"));
    // The callback may run after this controller is gone; the guarded pointer turns null then and
    // the outcome is dropped. A sheet ended without a result changes nothing.
    QPointer<OrganizeFieldsSheetController> self(this);
    sheet->beginSheet(dialog(), [self, sheet]() {
        if (self && sheet->result())
            self->updateTableAndSelectRow(self->m_fields.add(sheet->name(), sheet->type()));
    });
}

void OrganizeFieldsSheetController::removeButtonDidClick() {
    // The argument is evaluated first, so the selected row is read and the model changed before
    // the table is reloaded.
    if (validateAction(OrganizeFieldsModel::Action::Remove))
        updateTableAndSelectRow(m_fields.remove(selectedRow()));
}

void OrganizeFieldsSheetController::editButtonDidClick() {
    // The row is read once and captured, so the edit reaches the field whose name and type filled
    // the sheet, whatever is selected when it ends.
    const int row = selectedRow();
    if (!m_fields.validateAction(OrganizeFieldsModel::Action::Edit, row))
        return;
    auto *sheet = new EditFieldSheetController(m_fields.nameAtRow(row), m_fields.typeAtRow(row));
    QPointer<OrganizeFieldsSheetController> self(this);
    sheet->beginSheet(dialog(), [self, sheet, row]() {
        if (self && sheet->result())
            self->updateTableAndSelectRow(self->m_fields.edit(row, sheet->name(), sheet->type()));
    });
}

void OrganizeFieldsSheetController::upButtonDidClick() {
    if (validateAction(OrganizeFieldsModel::Action::Up))
        updateTableAndSelectRow(m_fields.moveUp(selectedRow()));
}

void OrganizeFieldsSheetController::downButtonDidClick() {
    if (validateAction(OrganizeFieldsModel::Action::Down))
        updateTableAndSelectRow(m_fields.moveDown(selectedRow()));
}

void OrganizeFieldsSheetController::closeButtonDidClick() {
    endSheet();
}

// Ignores the clicked cell that the signal carries and works on the selected row, which the first
// click of the pair has set.
void OrganizeFieldsSheetController::doubleClick() {
    if (validateAction(OrganizeFieldsModel::Action::Edit))
        editButtonDidClick();
}

void OrganizeFieldsSheetController::sheetWillEnd() {
    // Cuts the table's selection and double-click signals to this controller, so changes while the
    // sheet is closing no longer reach updateButtons. The table is null if the sheet was never
    // built.
    if (m_tableView)
        m_tableView->disconnect(this);
}
