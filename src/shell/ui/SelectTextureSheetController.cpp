/*
 * Lays out one cell for each texture name of AppearanceModel and turns the cell that is picked
 * into an index. A pick stores the index and ends the sheet, while a cancel first sets the index
 * back to -1. The presenter therefore reads texture() after the sheet and needs no separate sign
 * of how it closed.
 */
#include "shell/ui/SelectTextureSheetController.h"

#include "platform/Strings.h"
#include "shell/AppearanceModel.h"
#include "shell/ui/Outlet.h"
#include "shell/ui/TextureCell.h"
#include "widgets/SheetLayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int columns = 6;
} // namespace

SelectTextureSheetController::SelectTextureSheetController(QObject *parent) : SheetController(parent) {}

void SelectTextureSheetController::buildSheet(QDialog *dialog) {
    dialog->setObjectName(QStringLiteral("SelectTextureSheetController"));
    auto *layout = new QVBoxLayout(dialog);
    QLabel *title = SheetLayout::addTitle(layout, dialog);
    title->setText(Strings::localized(QStringLiteral("select_texture_title")));
    auto *grid = new QGridLayout;
    const QStringList &textures = AppearanceModel::textures();
    for (int i = 0; i < textures.size(); ++i) {
        auto *cell = new TextureCell(textures.at(i), dialog);
        connect(cell, &TextureCell::textureItemDidSelect, this, &SelectTextureSheetController::textureItemDidSelect);
        // Fills the grid row by row: texture 8 lands in row 8 / 6 = 1, column 8 % 6 = 2.
        grid->addWidget(cell, i / columns, i % columns);
    }
    layout->addLayout(grid);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *cancelButton = Outlet::named(
        buttons->addButton(Strings::localized(QStringLiteral("cancel_button")), QDialogButtonBox::RejectRole),
        QStringLiteral("cancel_button"));
    connect(cancelButton, &QPushButton::clicked, this, &SelectTextureSheetController::cancelSheet);
    layout->addWidget(buttons);
}

void SelectTextureSheetController::textureItemDidSelect(const QString &textureName) {
    // Looked up in the same list the cells were built from, so the index matches the cell's place.
    // A name that is not in the list gives -1, which reads as a cancel.
    m_texture = int(AppearanceModel::textures().indexOf(textureName));
    endSheet();
}

void SelectTextureSheetController::cancel() {
    m_texture = -1;
    SheetController::cancel();
}
