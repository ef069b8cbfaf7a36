/*
 * Fills the images table from the card in the edit model, with row heights that depend on both the
 * picture and the table's width. Heights are worked out on demand in heightOfRow() and kept in
 * m_heights until the width or the list changes. A change of width only resizes the rows and
 * refits their pictures, while an attach or a delete rebuilds them through reloadData().
 */
#include "editor/ui/EditCardImagesTab.h"

#include "editor/EditCardAttachments.h"
#include "editor/EditorNames.h"
#include "editor/ui/EditCardImageCell.h"
#include "editor/ui/EditCardWindowController.h"
#include "storage/EditCardModel.h"
#include "tools/ui/CustomIconUtils.h"

#include <QResizeEvent>
#include <QTableWidget>
#include <QTimer>

EditCardImagesTab::EditCardImagesTab(EditCardWindowController *controller) : EditCardTab(controller) {
    controller->imagesTable()->installEventFilter(this);
    reloadData();
}

bool EditCardImagesTab::eventFilter(QObject *watched, QEvent *event) {
    // The heights depend on the width, which is known only once the window is laid out.
    if (event->type() == QEvent::Resize && controller() && watched == controller()->imagesTable()) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        // The heights set from here must not start another round, so a resize that changes only
        // the table's height is ignored.
        if (resize->size().width() != resize->oldSize().width())
            updateRowHeights();
    }
    return EditCardTab::eventFilter(watched, event);
}

void EditCardImagesTab::updateRowHeights() {
    m_heights.clear();
    QTableWidget *table = controller()->imagesTable();
    // Bounded by both counts: between a delete and its deferred reload the table has one row more
    // than the model.
    for (int row = 0; row < table->rowCount() && row < numberOfRows(); ++row) {
        const int height = int(heightOfRow(row));
        table->setRowHeight(row, height);
        // The attach row holds a plain widget, so the cast gives null there and nothing is fitted.
        if (auto *cell = qobject_cast<EditCardImageCell *>(table->cellWidget(row, 0)))
            cell->fitToHeight(height - 6);
    }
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
    // The key is the row number, not the picture, so whoever changes the list has to clear the
    // cache first. Otherwise, after deleting row 0, the picture that moves up would get the
    // deleted one's height.
    const auto cached = m_heights.constFind(row);
    if (cached != m_heights.constEnd())
        return *cached;
    const QList<XImagePtr> images = model()->card()->images();
    // A row outside the list is measured as empty data rather than read past the end.
    const QByteArray data = row >= 0 && row < images.size() ? images.at(row)->data() : QByteArray();
    const auto height = float(EditCardImageCell::heightForWidth(controller()->imagesTable()->width(), data));
    m_heights.insert(row, height);
    return height;
}

QWidget *EditCardImagesTab::viewForRow(int row) {
    if (isAttachImageCellAtRow(row))
        return buttonRow(QStringLiteral("attach_image_button"), [this]() { attachImageButtonDidClick(); });
    auto *cell = new EditCardImageCell;
    cell->setData(model()->card()->images().at(row)->data());
    // The 6 leaves room around the picture: a row 206 high shows at most 200 of it.
    // updateRowHeights() takes off the same amount.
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
    warnOnceThen(EditorSettings::warnImageAttachments, QStringLiteral("attach_image_warning"),
                 [this]() { attachImage(); });
}

void EditCardImagesTab::attachImage() {
    openFilePanel(QStringLiteral("attachImagePanel"), CustomIconUtils::imageFileFilter(),
                  [this](const QString &path) { attachImageFromFile(path); });
}

std::optional<int> EditCardImagesTab::attachImageFromFile(const QString &path) {
    const std::optional<QByteArray> jpeg = EditCardAttachments::imageDataFromFile(path);
    if (!jpeg)
        return std::nullopt;
    // The new picture takes the row number the attach row had, and the reload must measure afresh.
    m_heights.clear();
    const int index = model()->addImage(*jpeg);
    reloadData();
    return index;
}

void EditCardImagesTab::deleteImage(QAction *item) {
    const int row = rowForItem(controller()->imagesTable(), item);
    if (row == -1)
        return;
    m_heights.clear();
    model()->deleteImageAtIndex(row);
    // Later: the row whose menu sent this is among the views the reload deletes.
    QTimer::singleShot(0, this, &EditCardImagesTab::reloadData);
}
