/*
 * Lets the user switch autofill on for a card and give each of its fields a role. SetAutofillModel
 * holds the state, and the widgets are only a view of it: a user action writes to the model, and
 * reloadTable then reads the check box, names and roles back where the action affects them. Signal
 * blockers separate the two directions, so a refresh does not count as a user action.
 */
#include "autofill/ui/SetAutofillSheetController.h"

#include "autofill/AutofillSet.h"
#include "autofill/ui/Outlet.h"
#include "platform/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

SetAutofillSheetController::SetAutofillSheetController(std::shared_ptr<EditCardModel> model, QWidget *parent)
    : QDialog(parent), m_model(std::move(model)) {
    setObjectName(QStringLiteral("SetAutofillSheetController"));
    // Blocks only the window the sheet belongs to; other windows of the application stay usable.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(Strings::localized(QStringLiteral("autofill_title")));
    m_titleField =
        Outlet::named(new QLabel(Strings::localized(QStringLiteral("autofill_title"))), QStringLiteral("titleField"));
    QFont heading = m_titleField->font();
    heading.setBold(true);
    m_titleField->setFont(heading);
    m_tableView = Outlet::named(new QTableWidget(0, 2), QStringLiteral("tableView"));
    // Columns are identified by these fixed keys, stored under UserRole, while the visible headers
    // come from the localized texts. Both lists are indexed by column and must keep the same
    // order.
    const QStringList columnKeys{QStringLiteral("field_name_column"), QStringLiteral("field_autofill_column")};
    const QStringList headerKeys{QStringLiteral("name_title"), QStringLiteral("autofill_title")};
    for (int column = 0; column < 2; ++column) {
        auto *header = new QTableWidgetItem(Strings::localized(headerKeys.at(column)));
        header->setData(Qt::UserRole, columnKeys.at(column));
        m_tableView->setHorizontalHeaderItem(column, header);
    }
    m_tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_tableView->verticalHeader()->hide();
    m_autofillButton = Outlet::named(new QCheckBox(Strings::localized(QStringLiteral("use_for_autofill_button"))),
                                     QStringLiteral("autofillButton"));
    auto *buttons = new QDialogButtonBox();
    m_closeButton = Outlet::named(
        buttons->addButton(Strings::localized(QStringLiteral("close_button")), QDialogButtonBox::AcceptRole),
        QStringLiteral("closeButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_titleField);
    layout->addWidget(m_tableView);
    layout->addWidget(m_autofillButton);
    layout->addWidget(buttons);
    // Switching autofill can change the roles and whether they may be edited, so the whole table
    // is read again after the model has taken the new value.
    connect(m_autofillButton, &QCheckBox::toggled, this, [this](bool checked) {
        m_model.setAutofill(checked);
        reloadTable();
    });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    updateButtons();
    reloadTable();
    // Done after the table is filled, so that the size hint takes the finished contents into
    // account.
    resize(fontMetrics().averageCharWidth() * 70, sizeHint().height());
}

void SetAutofillSheetController::updateButtons() {
    // Without the blocker, setChecked would emit toggled, whose slot writes to the model and calls
    // reloadTable, which leads back here.
    const QSignalBlocker blocker(m_autofillButton);
    m_autofillButton->setChecked(m_model.isAutofill());
}

void SetAutofillSheetController::reloadTable() {
    updateButtons();
    // Rows are built once per field and refreshed in place, so no stale pop-up lingers.
    if (m_tableView->rowCount() != m_model.rowCount()) {
        // This branch runs on the first load and again if the number of fields changes. Every row
        // is then rebuilt, and setCellWidget replaces any pop-up already in the cell.
        m_tableView->setRowCount(m_model.rowCount());
        for (int row = 0; row < m_model.rowCount(); ++row) {
            auto *name = new QTableWidgetItem();
            name->setFlags(Qt::ItemIsEnabled);
            m_tableView->setItem(row, 0, name);
            auto *popup = new QComboBox();
            // The row number makes the name unique: the third field gets roleButton2.
            popup->setObjectName(QStringLiteral("roleButton%1").arg(row));
            popup->setAccessibleName(QStringLiteral("field_autofill_column"));
            // An entry's position in this list is the role index exchanged with the model, so the
            // order must match what roleIndexAtRow and setRoleIndexAtRow expect.
            popup->addItems(AutofillSet::names());
            // The row is captured by value and stays right because rows are not moved after they
            // are built.
            connect(popup, &QComboBox::activated, this,
                    [this, row](int index) { m_model.setRoleIndexAtRow(row, index); });
            m_tableView->setCellWidget(row, 1, popup);
        }
    }
    // Runs on every call, also when the rows were kept, and so picks up renamed fields and changed
    // roles.
    for (int row = 0; row < m_model.rowCount(); ++row) {
        m_tableView->item(row, 0)->setText(m_model.fieldNameAtRow(row));
        auto *popup = qobject_cast<QComboBox *>(m_tableView->cellWidget(row, 1));
        const QSignalBlocker blocker(popup);
        popup->setCurrentIndex(m_model.roleIndexAtRow(row));
        // The pop-ups keep showing their roles while disabled.
        popup->setEnabled(m_model.isRoleEnabled());
    }
}
