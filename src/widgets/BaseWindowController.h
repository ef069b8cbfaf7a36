#pragma once

#include <QObject>
#include <QPointer>

class ChildWindowController;
class QWidget;

// The base of every window and sheet controller. The controller owns its window, a parentless
// top-level widget built on first use by loadWindow(); it learns of the window's closing and
// activation through an event filter. Main thread.
class BaseWindowController : public QObject {
    Q_OBJECT
public:
    explicit BaseWindowController(QObject *parent = nullptr);
    ~BaseWindowController() override;

    // The window, built on first use.
    QWidget *window();
    bool isWindowLoaded() const { return !m_window.isNull(); }

    // Shows the window, raises it and gives it the keyboard.
    virtual void showWindow();
    // Ends an attached sheet through its Cancel path, then hides the window; it keeps its state.
    virtual void hideWindow();
    // Closes the window as the user would; windowWillClose() runs.
    void close();

protected:
    // Builds the window (widgets, layout, texts); called once.
    virtual QWidget *loadWindow() = 0;
    virtual void windowDidLoad() {}
    virtual void windowWillClose() {}
    virtual void windowDidBecomeKey() {}
    // The window a newly shown window is centred over; none centres it on the screen.
    virtual QWidget *placementAnchor() { return nullptr; }
    // A window this one took along as its child is closing.
    friend class ChildWindowController;
    virtual void childWindowWillClose(ChildWindowController *) {}

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    bool m_placed = false;
};
