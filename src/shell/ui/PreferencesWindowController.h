#pragma once

#include "platform/Required.h"
#include "widgets/ChildWindowController.h"

#include <QList>
#include <QPointer>
#include <functional>

class QAction;
class QActionGroup;
class QStackedWidget;
class QToolBar;

// The window of application settings: a toolbar of six exclusive items, each showing one pane.
// A child window of the main window, alive while its window is open; the next request after a close
// builds a fresh window with fresh panes. A pane that has an invokable windowWillClose() hears of
// the close. The panes of folders above this one are handed to it when it is built. Main thread.
class PreferencesWindowController : public ChildWindowController {
    Q_OBJECT
public:
    enum Pane { DatabasesPane = 0, SecurityPane, OptionsPane, AppearancePane, AutofillPane, AutoBackupPane, PaneCount };
    using PaneFactory = std::function<QWidget *()>;
    // The panes that live in folders above this one.
    struct Panes {
        Required<PaneFactory> databases;
    };

    explicit PreferencesWindowController(Panes panes);

    static PreferencesWindowController *current();
    // Shows the open window (or a new one with these panes) as the main window's child, on the given
    // pane; nothing without a main window.
    static void showPane(int index, const Panes &panes);

    // Ignored when the index is not a pane.
    void showTab(int index);
    int currentPaneIndex() const;
    // The pane's widget, once it has been shown.
    QWidget *paneWidget(int index) const;
    QAction *toolbarItem(int index) const;

protected:
    QWidget *loadWindow() override;
    void windowDidLoad() override;
    void windowWillClose() override;

private:
    struct PreferencesPane {
        QPointer<QAction> toolbarItem;
        QPointer<QWidget> controller;
        // The scroll area around it, the page of the window's stack.
        QPointer<QWidget> page;
    };

    void showPaneForToolbarItem(QAction *item);
    QWidget *makePane(int index) const;
    void fitWindowToPane(QWidget *pane);

    Panes m_paneFactories;

    QToolBar *m_toolbar = nullptr;
    QActionGroup *m_group = nullptr;
    QStackedWidget *m_content = nullptr;
    QList<PreferencesPane> m_panes;
};
