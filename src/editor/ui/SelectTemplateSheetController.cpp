/*
 * Fills a sheet with the templates held by the picker model and turns OK or a double click into a
 * choice by row number. The model decides whether the row can be chosen, and the sheet ends only
 * if it accepts. Rows are added in the order of the model's templates, because the row number is
 * all that is passed back. Restoring the default templates asks first, then changes the model and
 * refills the list.
 */
#include "editor/ui/SelectTemplateSheetController.h"

#include "editor/ui/SelectTemplateCell.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "shell/ui/Outlet.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/LocalModel.h"
#include "widgets/SheetLayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SelectTemplateSheetController::SelectTemplateSheetController(QObject *parent) : SheetController(parent) {}

void SelectTemplateSheetController::buildSheet(QDialog *dialog) {
    auto *layout = new QVBoxLayout(dialog);
    m_titleField = SheetLayout::addTitle(layout, dialog);
    m_tableView = Outlet::named(new QListWidget(dialog), QStringLiteral("tableView"));
    m_tableView->setMinimumSize(320, 260);
    layout->addWidget(m_tableView, 1);
    QDialogButtonBox *buttons = SheetLayout::addCancelAndOk(layout, dialog, &m_cancelButton, &m_okButton);
    // Added without text and labelled below with the title. The reset role lets the button box
    // place it by the platform's rules for such buttons.
    m_restoreButton =
        Outlet::named(buttons->addButton(QString(), QDialogButtonBox::ResetRole), QStringLiteral("restoreButton"));
    // Push buttons in a dialog are auto-default, so with the focus here Enter could start a
    // restore instead of confirming the choice.
    m_restoreButton->setAutoDefault(false);

    m_titleField->setText(Strings::localized(QStringLiteral("select_template_title")));
    m_restoreButton->setText(Strings::localized(QStringLiteral("restore_templates_button")));

    connect(m_okButton, &QPushButton::clicked, this, &SelectTemplateSheetController::okButtonDidClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &SelectTemplateSheetController::cancelButtonDidClick);
    connect(m_restoreButton, &QPushButton::clicked, this, &SelectTemplateSheetController::restoreButtonDidClick);
    connect(m_tableView, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { doubleClick(m_tableView->row(item)); });
    // Comes last, as it needs the table that was created above.
    reloadTable();
}

// Rebuilds every row and selects the first one, so that OK has a choice to work with at once. An
// empty list is left without a current row.
void SelectTemplateSheetController::reloadTable() {
    m_tableView->clear();
    for (const XCardPtr &card : m_model.templates().objects()) {
        auto *cell = new SelectTemplateCell;
        cell->setObjectName(QStringLiteral("select_template_cell"));
        cell->setCard(card, m_model.isRecent(*card));
        auto *item = new QListWidgetItem(m_tableView);
        // The row takes its height from the cell, so the cell must be filled before its size is
        // asked for.
        item->setSizeHint(cell->sizeHint());
        item->setData(Qt::AccessibleTextRole, card->title());
        m_tableView->setItemWidget(item, cell);
    }
    if (m_tableView->count() > 0)
        m_tableView->setCurrentRow(0);
}

// When the model refuses the row, the sheet stays open and the user can choose again.
void SelectTemplateSheetController::templateDidSelectAtRow(int row) {
    if (m_model.templateDidSelectAtRow(row))
        endSheet();
}

void SelectTemplateSheetController::okButtonDidClick() {
    const QList<QListWidgetItem *> selected = m_tableView->selectedItems();
    // With nothing selected the row is -1, which still goes to the model so that one place
    // decides.
    templateDidSelectAtRow(selected.isEmpty() ? -1 : m_tableView->row(selected.first()));
}

void SelectTemplateSheetController::cancelButtonDidClick() {
    cancel();
}

void SelectTemplateSheetController::doubleClick(int row) {
    templateDidSelectAtRow(row);
}

void SelectTemplateSheetController::restoreButtonDidClick() {
    // There may be no database model; the alert then gets an empty message.
    const std::shared_ptr<LocalModel> database = DataSourceFactory::currentSource()->databaseModel();
    // The answer comes through a callback, and the controller may be gone by then; the guarded
    // pointer tells.
    QPointer<SelectTemplateSheetController> self(this);
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(
            database ? database->displayName() : QString(),
            {Strings::localized(QStringLiteral("ok_button")), Strings::localized(QStringLiteral("cancel_button"))},
            Strings::localized(QStringLiteral("restore_templates_query")), CustomAlert::WarningStyle),
        dialog(), [self](int answer) {
            // OK is listed first in the alert's buttons, so the first button's return code is the
            // only one that goes on to restore.
            if (!self || answer != CustomAlert::firstButtonReturn)
                return;
            self->m_model.restoreTemplates();
            // The old rows no longer stand for the model's templates, so they are replaced before
            // the next choice.
            self->reloadTable();
        });
}
