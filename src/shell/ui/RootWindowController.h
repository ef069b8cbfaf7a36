#pragma once

#include "shell/TopmostWindow.h"
#include "widgets/BaseWindowController.h"

#include <QList>
#include <QPointer>

class ChildWindowController;

// A top-level window that owns child windows (the card editor, the preferences) and takes them
// along: showing or hiding the root shows or hides them, closing it closes them. The windows raised
// for browser requests are root windows too; the state machine sees them as TopmostWindow.
class RootWindowController : public BaseWindowController, public TopmostWindow {
    Q_OBJECT
public:
    explicit RootWindowController(QObject *parent = nullptr);
    ~RootWindowController() override;

    // Shows the child as this window's child; a child already listed is only brought to the front.
    void showChildWindow(ChildWindowController *child);
    void childWindowWillClose(ChildWindowController *child) override;
    QList<ChildWindowController *> childControllers() const;

    void showWindow() override;
    // Restores a minimised window first, hides the children, then the window.
    void hideWindow() override;
    void setTopmostLevel() override;

protected:
    // Closes every child; subclasses that override it call this implementation.
    void windowWillClose() override;

private:
    QList<QPointer<ChildWindowController>> m_childControllers;
};
