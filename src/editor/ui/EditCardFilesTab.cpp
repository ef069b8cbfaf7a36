#include "editor/ui/EditCardFilesTab.h"

#include "editor/EditCardAttachments.h"
#include "editor/EditorNames.h"
#include "editor/ui/EditCardFileCell.h"
#include "editor/ui/EditCardWindowController.h"
#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "platform/ui/CustomAlert.h"
#include "shell/ui/Outlet.h"
#include "storage/EditCardModel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

EditCardFilesTab::EditCardFilesTab(EditCardWindowController *controller) : EditCardTab(controller) {
    reloadData();
}

int EditCardFilesTab::numberOfRows() const {
    return int(model()->card()->files().size()) + 1;
}

bool EditCardFilesTab::isAttachFileCellAtRow(int row) const {
    return row == numberOfRows() - 1;
}

QWidget *EditCardFilesTab::viewForRow(int row) {
    if (isAttachFileCellAtRow(row)) {
        auto *view = new QWidget;
        auto *layout = new QHBoxLayout(view);
        layout->setContentsMargins(6, 2, 6, 2);
        auto *button = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("attach_file_button")), view),
                                     QStringLiteral("attach_file_button"));
        button->setProperty("tag", 1);
        layout->addWidget(button);
        layout->addStretch();
        connect(button, &QPushButton::clicked, this, &EditCardFilesTab::attachFileButtonDidClick);
        return view;
    }
    auto *cell = new EditCardFileCell;
    cell->setFile(model()->card()->files().at(row));
    connect(cell, &EditCardAttachmentCell::deleteRequested, this, &EditCardFilesTab::deleteFile);
    return cell;
}

void EditCardFilesTab::reloadData() {
    QTableWidget *table = controller()->filesTable();
    table->clearContents();
    table->setRowCount(numberOfRows());
    for (int row = 0; row < numberOfRows(); ++row) {
        table->setRowHeight(row, rowHeight);
        table->setCellWidget(row, 0, viewForRow(row));
    }
}

void EditCardFilesTab::attachFileButtonDidClick() {
    UserDefaults &defaults = UserDefaults::standard();
    if (defaults.boolForKey(EditorSettings::warnFileAttachments)) {
        attachFile();
        return;
    }
    defaults.setBool(EditorSettings::warnFileAttachments, true);
    defaults.synchronize();
    QPointer<EditCardFilesTab> self(this);
    CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(
                                     MiscUtils::appName(), {Strings::localized(QStringLiteral("ok_button"))},
                                     Strings::localized(QStringLiteral("attach_file_warning")), CustomAlert::WarningStyle),
                                 controller()->window(), [self](int) {
                                     if (self)
                                         self->attachFile();
                                 });
}

void EditCardFilesTab::attachFile() {
    auto *panel = new QFileDialog(controller()->window());
    panel->setObjectName(QStringLiteral("attachFilePanel"));
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<EditCardFilesTab> self(this);
    connect(panel, &QFileDialog::accepted, this, [self, panel]() {
        const QStringList files = panel->selectedFiles();
        if (self && !files.isEmpty())
            self->attachFileFromPath(files.last());
    });
    panel->open();
}

std::optional<int> EditCardFilesTab::attachFileFromPath(const QString &path) {
    const EditCardAttachments::FileResult file = EditCardAttachments::readFile(path);
    if (!file.isAccepted()) {
        showError(file.error);
        return std::nullopt;
    }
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
    auto *view = qobject_cast<QWidget *>(item->property("representedObject").value<QObject *>());
    QTableWidget *table = controller()->filesTable();
    int row = -1;
    for (int r = 0; view && r < table->rowCount(); ++r) {
        if (table->cellWidget(r, 0) == view)
            row = r;
    }
    if (row == -1)
        return;
    model()->deleteFileAtIndex(row);
    QTimer::singleShot(0, this, &EditCardFilesTab::reloadData);
}
