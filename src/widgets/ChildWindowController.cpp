/*
 * Keeps the window's stay-on-top flag equal to the above-all setting, and ties the window to a
 * root controller for its placement and for word of its closing. The flag is set when the window
 * loads and again on updates of that setting, until closing or destruction ends the subscription.
 */
#include "widgets/ChildWindowController.h"

#include "foundation/FoundationNames.h"
#include "foundation/SettingsModel.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

ChildWindowController::ChildWindowController(QObject *parent) : BaseWindowController(parent) {}

ChildWindowController::~ChildWindowController() {
    shutAboveAllNotifications();
}

void ChildWindowController::windowDidLoad() {
    updateAboveAll();
    listenToAboveAllNotifications();
}

QWidget *ChildWindowController::placementAnchor() {
    // The loaded check comes first because window() would otherwise build the root's window.
    if (m_rootController && m_rootController->isWindowLoaded() && m_rootController->window()->isVisible())
        return m_rootController->window();
    QWidget *active = QApplication::activeWindow();
    return active && active != window() ? active : nullptr;
}

void ChildWindowController::updateAboveAll() {
    QWidget *w = window();
    const bool above = SettingsModel::instance().isAboveAll();
    // Leaving early when nothing changes spares a visible window the hide and show below.
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == above)
        return;
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, above);
    // Changing the flags hides the window.
    if (visible)
        w->show();
}

bool ChildWindowController::isAboveAll() const {
    auto *self = const_cast<ChildWindowController *>(this);
    // window() is not const and builds on demand; asking isWindowLoaded() first keeps this query
    // from creating a window.
    return self->isWindowLoaded() && self->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void ChildWindowController::listenToAboveAllNotifications() {
    // The token's number is never read; the pointer identifies the subscription for removal.
    m_observerToken = std::make_shared<int>(0);
    QPointer<ChildWindowController> self(this);
    SettingsModel::instance().addObserver(
        m_observerToken,
        [self](int &, const Update &) {
            if (self)
                self->updateAboveAll();
        },
        SettingsKey::aboveAll);
}

void ChildWindowController::shutAboveAllNotifications() {
    // Closing may already have ended the subscription before the destructor calls this.
    if (!m_observerToken)
        return;
    SettingsModel::instance().removeObserver(m_observerToken);
    m_observerToken.reset();
}

void ChildWindowController::windowWillClose() {
    if (m_rootController)
        m_rootController->childWindowWillClose(this);
    shutAboveAllNotifications();
}
