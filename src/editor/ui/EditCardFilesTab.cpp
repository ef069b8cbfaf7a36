/*
 * Fills the files table from the card in the edit model and changes that card when a file is
 * attached or deleted. An attach runs from the button through the one-time warning and the file
 * panel to attachFileFromPath(). The table isn't patched after a change: reloadData() builds the
 * rows again, and with that a row's number is again the file's index in the card.
 */
#include "editor/ui/EditCardFilesTab.h"

#include "editor/EditCardAttachments.h"
#include "editor/EditorNames.h"
#include "editor/ui/EditCardFileCell.h"
#include "editor/ui/EditCardWindowController.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "storage/EditCardModel.h"

#include <QFileInfo>
#include <QTableWidget>
#include <QTimer>

EditCardFilesTab::EditCardFilesTab(EditCardWindowController *controller) : EditCardTab(controller) {
    reloadData();
}

int EditCardFilesTab::numberOfRows() const {
    // The extra row is the attach button's: two files give three rows, and a card without files
    // still gives one.
    return int(model()->card()->files().size()) + 1;
}

bool EditCardFilesTab::isAttachFileCellAtRow(int row) const {
    return row == numberOfRows() - 1;
}

QWidget *EditCardFilesTab::viewForRow(int row) {
    if (isAttachFileCellAtRow(row))
        return buttonRow(QStringLiteral("attach_file_button"), [this]() { attachFileButtonDidClick(); });
    auto *cell = new EditCardFileCell;
    cell->setFile(model()->card()->files().at(row));
    connect(cell, &EditCardAttachmentCell::deleteRequested, this, &EditCardFilesTab::deleteFile);
    return cell;
}

void EditCardFilesTab::reloadData() {
    QTableWidget *table = controller()->filesTable();
    // Emptied first, so that no cell of the former list stays behind under a new row number.
    table->clearContents();
    table->setRowCount(numberOfRows());
    for (int row = 0; row < numberOfRows(); ++row) {
        table->setRowHeight(row, rowHeight);
        table->setCellWidget(row, 0, viewForRow(row));
    }
}

void EditCardFilesTab::attachFileButtonDidClick() {
    warnOnceThen(EditorSettings::warnFileAttachments, QStringLiteral("attach_file_warning"),
                 [this]() { attachFile(); });
}

void EditCardFilesTab::attachFile() {
    openFilePanel(QStringLiteral("attachFilePanel"), QString(),
                  [this](const QString &path) { attachFileFromPath(path); });
}

std::optional<int> EditCardFilesTab::attachFileFromPath(const QString &path) {
    const EditCardAttachments::FileResult file = EditCardAttachments::readFile(path);
    if (!file.isAccepted()) {
        showError(file.error);
        return std::nullopt;
    }
    // Only the last part of the path goes into the card: "/home/a/plan.txt" is stored as
    // "plan.txt".
    const int index = model()->addFileWithName(QFileInfo(path).fileName(), file.data);
    reloadData();
    return index;
}

void EditCardFilesTab::showError(const QString &text) {
    CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(Strings::localized(QStringLiteral("error_title")),
                                                               {Strings::localized(QStringLiteral("ok_button"))}, text,
                                                               CustomAlert::WarningStyle),
                                 controller()->window(), {});
}

void EditCardFilesTab::deleteFile(QAction *item) {
    const int row = rowForItem(controller()->filesTable(), item);
    if (row == -1)
        return;
    model()->deleteFileAtIndex(row);
    // The reload replaces the cell whose menu item is still being handled, so it waits until the
    // event loop runs again.
    QTimer::singleShot(0, this, &EditCardFilesTab::reloadData);
}
