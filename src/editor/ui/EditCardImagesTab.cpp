#include "editor/ui/EditCardImagesTab.h"

#include "editor/EditCardAttachments.h"
#include "editor/EditorNames.h"
#include "editor/ui/EditCardImageCell.h"
#include "editor/ui/EditCardWindowController.h"
#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "platform/ui/CustomAlert.h"
#include "shell/ui/Outlet.h"
#include "storage/EditCardModel.h"
#include "tools/ui/CustomIconUtils.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

EditCardImagesTab::EditCardImagesTab(EditCardWindowController *controller) : EditCardTab(controller) {
    reloadData();
}

int EditCardImagesTab::numberOfRows() const {
    return int(model()->card()->images().size()) + 1;
}

bool EditCardImagesTab::isAttachImageCellAtRow(int row) const {
    return row == numberOfRows() - 1;
}

double EditCardImagesTab::heightOfRow(int row) {
    if (isAttachImageCellAtRow(row))
        return attachRowHeight;
    const auto cached = m_heights.constFind(row);
    if (cached != m_heights.constEnd())
        return *cached;
    const QList<XImagePtr> images = model()->card()->images();
    const QByteArray data = row >= 0 && row < images.size() ? images.at(row)->data() : QByteArray();
    const auto height = float(EditCardImageCell::heightForWidth(controller()->imagesTable()->width(), data));
    m_heights.insert(row, height);
    return height;
}

QWidget *EditCardImagesTab::viewForRow(int row) {
    if (isAttachImageCellAtRow(row)) {
        auto *view = new QWidget;
        auto *layout = new QHBoxLayout(view);
        layout->setContentsMargins(6, 2, 6, 2);
        auto *button = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("attach_image_button")), view),
                                     QStringLiteral("attach_image_button"));
        button->setProperty("tag", 1);
        layout->addWidget(button);
        layout->addStretch();
        connect(button, &QPushButton::clicked, this, &EditCardImagesTab::attachImageButtonDidClick);
        return view;
    }
    auto *cell = new EditCardImageCell;
    cell->setData(model()->card()->images().at(row)->data());
    cell->fitToHeight(int(heightOfRow(row)) - 6);
    connect(cell, &EditCardAttachmentCell::deleteRequested, this, &EditCardImagesTab::deleteImage);
    return cell;
}

void EditCardImagesTab::reloadData() {
    QTableWidget *table = controller()->imagesTable();
    table->clearContents();
    table->setRowCount(numberOfRows());
    for (int row = 0; row < numberOfRows(); ++row) {
        table->setRowHeight(row, int(heightOfRow(row)));
        table->setCellWidget(row, 0, viewForRow(row));
    }
}

void EditCardImagesTab::attachImageButtonDidClick() {
    UserDefaults &defaults = UserDefaults::standard();
    if (defaults.boolForKey(EditorSettings::warnImageAttachments)) {
        attachImage();
        return;
    }
    defaults.setBool(EditorSettings::warnImageAttachments, true);
    defaults.synchronize();
    QPointer<EditCardImagesTab> self(this);
    CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(
                                     MiscUtils::appName(), {Strings::localized(QStringLiteral("ok_button"))},
                                     Strings::localized(QStringLiteral("attach_image_warning")), CustomAlert::WarningStyle),
                                 controller()->window(), [self](int) {
                                     if (self)
                                         self->attachImage();
                                 });
}

void EditCardImagesTab::attachImage() {
    auto *panel = new QFileDialog(controller()->window());
    panel->setObjectName(QStringLiteral("attachImagePanel"));
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setNameFilter(CustomIconUtils::imageFileFilter());
    panel->setWindowModality(Qt::WindowModal);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<EditCardImagesTab> self(this);
    connect(panel, &QFileDialog::accepted, this, [self, panel]() {
        const QStringList files = panel->selectedFiles();
        if (self && !files.isEmpty())
            self->attachImageFromFile(files.last());
    });
    panel->open();
}

std::optional<int> EditCardImagesTab::attachImageFromFile(const QString &path) {
    const std::optional<QByteArray> jpeg = EditCardAttachments::imageDataFromFile(path);
    if (!jpeg)
        return std::nullopt;
    m_heights.clear();
    const int index = model()->addImage(*jpeg);
    reloadData();
    return index;
}

void EditCardImagesTab::deleteImage(QAction *item) {
    auto *view = qobject_cast<QWidget *>(item->property("representedObject").value<QObject *>());
    QTableWidget *table = controller()->imagesTable();
    int row = -1;
    for (int r = 0; view && r < table->rowCount(); ++r) {
        if (table->cellWidget(r, 0) == view)
            row = r;
    }
    if (row == -1)
        return;
    m_heights.clear();
    model()->deleteImageAtIndex(row);
    // Later: the row whose menu sent this is among the views the reload deletes.
    QTimer::singleShot(0, this, &EditCardImagesTab::reloadData);
}
