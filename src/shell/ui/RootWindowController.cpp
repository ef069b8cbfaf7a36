/*
 * Keeps a list of a root window's child windows and passes showing, hiding and closing on to them.
 * The list holds guarded pointers; a child is entered once, when first shown, and removed through
 * childWindowWillClose.
 */
#include "shell/ui/RootWindowController.h"

#include "widgets/ChildWindowController.h"

#include <QWidget>

RootWindowController::RootWindowController(QObject *parent) : BaseWindowController(parent) {}

RootWindowController::~RootWindowController() = default;

void RootWindowController::showChildWindow(ChildWindowController *child) {
    if (!child)
        return;
    child->setRootController(this);
    child->showWindow();
    for (const auto &listed : m_childControllers) {
        if (listed == child)
            return;
    }
    m_childControllers.append(child);
}

void RootWindowController::childWindowWillClose(ChildWindowController *child) {
    m_childControllers.removeAll(child);
}

// Returns a separate list without the deleted children, so the loops below can go on while a
// closing child removes itself from m_childControllers.
QList<ChildWindowController *> RootWindowController::childControllers() const {
    QList<ChildWindowController *> children;
    for (const auto &child : m_childControllers) {
        if (child)
            children.append(child);
    }
    return children;
}

void RootWindowController::showWindow() {
    BaseWindowController::showWindow();
    for (ChildWindowController *child : childControllers())
        child->showWindow();
}

void RootWindowController::hideWindow() {
    if (isWindowLoaded() && window()->isMinimized())
        window()->showNormal();
    for (ChildWindowController *child : childControllers())
        child->hideWindow();
    BaseWindowController::hideWindow();
}

void RootWindowController::setTopmostLevel() {
    QWidget *w = window();
    // Changing a window flag hides the window in Qt, so its visibility is noted first and a
    // visible window is shown again.
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible)
        w->show();
}

void RootWindowController::windowWillClose() {
    // Each child leaves the list as it closes.
    for (ChildWindowController *child : childControllers())
        child->close();
}
