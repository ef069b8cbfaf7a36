/*
 * Hosts the labels view in a sheet for one card and turns its callbacks into the sheet's end. OK
 * copies the checked labels into m_labelIds before ending the sheet; the card itself is not
 * changed here.
 */
#include "mainwindow/ui/SetLabelsSheetController.h"

#include "mainwindow/ui/SetLabelsViewController.h"

#include <QDialog>
#include <QVBoxLayout>

SetLabelsSheetController::SetLabelsSheetController(const XCardPtr &card, std::shared_ptr<Model> model, QObject *parent)
    : SheetController(parent), m_card(card), m_model(std::move(model)) {}

void SetLabelsSheetController::buildSheet(QDialog *dialog) {
    dialog->setObjectName(QStringLiteral("SetLabelsSheetController"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    m_controller = new SetLabelsViewController(m_model, dialog);
    m_controller->setShowAddButton(true);
    m_controller->setCard(m_card);
    m_controller->setMinimumWidth(260);
    layout->addWidget(m_controller);
    m_controller->didSetLabels = [this] {
        m_labelIds = m_controller->labelIdsWithState(SetLabelsModel::On);
        endSheet();
    };
    m_controller->didCancel = [this] { cancel(); };
}

void SetLabelsSheetController::cancel() {
    // Emptied first, so the sheet ends with no result.
    m_labelIds.reset();
    SheetController::cancel();
}
