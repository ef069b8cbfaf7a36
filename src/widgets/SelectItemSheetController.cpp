/*
 * Builds a sheet with a title, a list and two buttons, and records which row the user picked. A
 * double click and the OK button both go through itemDidSelectAtRow(), which stores the row and
 * ends the sheet; Cancel resets the row and takes the base class's path. The result must be in
 * place before endSheet(), since that call runs the presenter's completion.
 */
#include "widgets/SelectItemSheetController.h"

#include "platform/Strings.h"
#include "platform/ui/Outlet.h"
#include "widgets/SheetLayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SelectItemSheetController::SelectItemSheetController(const QString &title, const QStringList &items, QObject *parent)
    : SheetController(parent), m_title(title), m_items(items) {}

void SelectItemSheetController::buildSheet(QDialog *dialog) {
    auto *layout = new QVBoxLayout(dialog);
    m_titleField = SheetLayout::addTitle(layout, dialog);
    m_tableView = Outlet::named(new QListWidget(dialog), QStringLiteral("tableView"));
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setMinimumSize(320, 180);
    for (const QString &item : m_items) {
        auto *cell = new QListWidgetItem(item, m_tableView);
        cell->setData(Qt::AccessibleTextRole, item);
    }
    layout->addWidget(m_tableView);
    auto *buttons = new QDialogButtonBox(dialog);
    m_cancelButton =
        Outlet::named(buttons->addButton(QString(), QDialogButtonBox::RejectRole), QStringLiteral("cancelButton"));
    m_okButton = Outlet::named(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    // Nothing is selected yet; the selection handler below enables the button with the first
    // selected row.
    m_okButton->setEnabled(false);
    layout->addWidget(buttons);

    m_titleField->setText(m_title);
    m_cancelButton->setText(Strings::localized(QStringLiteral("cancel_button")));
    m_okButton->setText(Strings::localized(QStringLiteral("ok_button")));

    connect(m_tableView, &QListWidget::itemSelectionChanged, this, [this] {
        m_isOkEnabled = !m_tableView->selectedItems().isEmpty();
        m_okButton->setEnabled(m_isOkEnabled);
    });
    // Only rows report double clicks; the empty area below them does nothing.
    connect(m_tableView, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { itemDidSelectAtRow(m_tableView->row(item)); });
    connect(m_okButton, &QPushButton::clicked, this, &SelectItemSheetController::okButtonDidClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &SelectItemSheetController::cancelButtonDidClick);
}

void SelectItemSheetController::itemDidSelectAtRow(int row) {
    // A row outside the list leaves the sheet open and the result unchanged. With three items,
    // rows 0 to 2 are accepted, while -1 and 3 are ignored.
    if (row < 0 || row >= m_items.size())
        return;
    m_selectedIndex = row;
    endSheet();
}

void SelectItemSheetController::okButtonDidClick() {
    itemDidSelectAtRow(m_tableView ? m_tableView->currentRow() : -1);
}

void SelectItemSheetController::cancelButtonDidClick() {
    cancel();
}

void SelectItemSheetController::cancel() {
    // Reset before the base call, because that call ends the sheet and the completion may read
    // selectedIndex() there.
    m_selectedIndex = -1;
    SheetController::cancel();
}

void SelectItemSheetController::sheetWillEnd() {
    // Drops the selection and double-click handlers, so late list signals no longer reach this
    // controller. The list is null if the sheet was never built.
    if (m_tableView)
        m_tableView->disconnect(this);
}
