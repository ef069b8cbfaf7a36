#include "widgets/BaseWindowController.h"

#include "platform/ui/WidgetUtils.h"
#include "widgets/SheetController.h"

#include <QEvent>
#include <QWidget>

BaseWindowController::BaseWindowController(QObject *parent) : QObject(parent) {}

BaseWindowController::~BaseWindowController() {
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window.data();
    }
}

QWidget *BaseWindowController::window() {
    if (!m_window) {
        m_window = loadWindow();
        m_window->installEventFilter(this);
        windowDidLoad();
    }
    return m_window;
}

void BaseWindowController::showWindow() {
    QWidget *w = window();
    // The window manager may put a window anywhere; the first show places it where the user looks.
    if (!m_placed) {
        m_placed = true;
        if (!w->isVisible() && !w->testAttribute(Qt::WA_Moved))
            WidgetUtils::centreWindow(w, placementAnchor());
    }
    // A minimised window comes back as it was.
    if (w->isMinimized())
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

void BaseWindowController::hideWindow() {
    if (!m_window)
        return;
    // The sheet did not end itself: it takes its Cancel path, so half-typed input is never applied.
    if (SheetController *sheet = SheetController::attachedSheet(m_window))
        sheet->cancelSheet();
    m_window->hide();
}

void BaseWindowController::close() {
    if (m_window)
        m_window->close();
}

bool BaseWindowController::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window) {
        if (event->type() == QEvent::Close) {
            if (SheetController *sheet = SheetController::attachedSheet(m_window))
                sheet->cancelSheet();
            windowWillClose();
        } else if (event->type() == QEvent::WindowActivate) {
            windowDidBecomeKey();
        }
    }
    return QObject::eventFilter(watched, event);
}
