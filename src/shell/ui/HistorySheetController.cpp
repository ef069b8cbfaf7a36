/*
 * Lists the generator's password history in a sheet and lets the user copy one entry or empty the
 * history. buildSheet() fills the list once from PasswordGenerator and wires the buttons; later
 * changes to the history do not reach an open sheet. Copying ends the sheet, while clearing leaves
 * it open with an empty list. The list's row count decides whether Copy and Clear are enabled.
 */
#include "shell/ui/HistorySheetController.h"

#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "shell/ClipboardModel.h"
#include "shell/ui/Outlet.h"
#include "tools/PasswordGenerator.h"
#include "widgets/SheetLayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

HistorySheetController::HistorySheetController(QObject *parent) : SheetController(parent) {}

void HistorySheetController::buildSheet(QDialog *dialog) {
    dialog->setObjectName(QStringLiteral("HistorySheetController"));
    auto *layout = new QVBoxLayout(dialog);
    SheetLayout::addTitle(layout, dialog)->setText(localized("password_history_title"));
    m_list = Outlet::named(new QListWidget(dialog), QStringLiteral("historyList"));
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(360, 220);
    m_list->addItems(PasswordGenerator::instance().history());
    // The last row is the newest entry: with five passwords, row 4 is preselected. An empty list
    // has no current row.
    if (m_list->count() > 0)
        m_list->setCurrentRow(m_list->count() - 1);
    layout->addWidget(m_list, 1);
    auto *buttons = new QDialogButtonBox(dialog);
    m_clearButton = Outlet::named(buttons->addButton(localized("clear_button"), QDialogButtonBox::ResetRole),
                                  QStringLiteral("clearButton"));
    QPushButton *cancelButton = Outlet::named(
        buttons->addButton(localized("cancel_button"), QDialogButtonBox::RejectRole), QStringLiteral("cancelButton"));
    m_copyButton = Outlet::named(buttons->addButton(localized("copy_text_button"), QDialogButtonBox::AcceptRole),
                                 QStringLiteral("copyButton"));
    m_copyButton->setDefault(true);
    // The buttons act through their own clicked signals; the box's accepted and rejected signals
    // are not connected, so the roles only affect placement.
    connect(m_copyButton, &QPushButton::clicked, this, &HistorySheetController::copyButtonDidClick);
    connect(m_clearButton, &QPushButton::clicked, this, &HistorySheetController::clearButtonDidClick);
    connect(cancelButton, &QPushButton::clicked, this, &HistorySheetController::cancelSheet);
    // The signal's item argument is dropped; the slot reads the current item, which the double
    // click has already set.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &HistorySheetController::copyButtonDidClick);
    layout->addWidget(buttons);
    // Must come after both buttons exist, since it uses them without a null check.
    updateButtons();
}

void HistorySheetController::updateButtons() {
    m_copyButton->setEnabled(m_list->count() > 0);
    m_clearButton->setEnabled(m_list->count() > 0);
}

void HistorySheetController::copyButtonDidClick() {
    // With no current item nothing is copied, but the sheet still ends.
    if (QListWidgetItem *item = m_list->currentItem())
        ClipboardModel::instance().copyText(item->text(), true);
    endSheet();
}

void HistorySheetController::clearButtonDidClick() {
    // The answer arrives later, when this controller may be gone; the guarded pointer is then null
    // and the history stays as it is.
    QPointer<HistorySheetController> self(this);
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(MiscUtils::appName(), {localized("clear_button"), localized("cancel_button")},
                                      localized("clear_history_query"), CustomAlert::WarningStyle),
        dialog(), [self](int answer) {
            if (!self || answer != CustomAlert::firstButtonReturn)
                return;
            PasswordGenerator::instance().clearHistory();
            self->clear();
        });
}

// Touches only the rows on show; the stored history is emptied separately by
// clearButtonDidClick().
void HistorySheetController::clear() {
    m_list->clear();
    updateButtons();
}
