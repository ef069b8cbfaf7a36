#include "editor/ui/EditCardTab.h"

#include "editor/ui/EditCardWindowController.h"

EditCardTab::EditCardTab(EditCardWindowController *controller) : QObject(controller), m_controller(controller) {}

std::shared_ptr<EditCardModel> EditCardTab::model() const {
    return m_controller ? m_controller->model() : nullptr;
}
