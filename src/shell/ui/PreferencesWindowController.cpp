/*
 * Runs the single settings window, from a request for a pane to the deletion after it closes.
 * showPane finds or creates the controller, attaches it to the main window and selects a tab. A
 * selection by click or by index ends in showPaneForToolbarItem, which builds the pane on first
 * use and grows the window to fit. The table of toolbar items, the Pane enum and m_panes share one
 * order, so an index means the same pane in all three. Closing tells the built panes, gives up the
 * shared pointer and schedules the deletion.
 */
#include "shell/ui/PreferencesWindowController.h"

#include "autofill/ui/AutofillViewController.h"
#include "platform/DispatchQueue.h"
#include "platform/Strings.h"
#include "platform/ui/WidgetUtils.h"
#include "shell/ui/AppearanceViewController.h"
#include "shell/ui/MainWindowPresenter.h"
#include "shell/ui/OptionsViewController.h"
#include "shell/ui/RootWindowController.h"
#include "shell/ui/SecurityViewController.h"
#include "storage/ui/AutoBackupViewController.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The QPointer turns null when the controller is deleted, so current() cannot return a dangling
// pointer. windowWillClose clears it earlier still, so a request arriving before the deferred
// deletion gets a new window.
QPointer<PreferencesWindowController> &currentPreferencesWindow() {
    static QPointer<PreferencesWindowController> instance;
    return instance;
}

// The label is both the localisation key and the action's object name; the icon is a theme icon
// name.
struct ToolbarItem {
    const char *identifier;
    const char *label;
    const char *icon;
};

// In pane order.
const ToolbarItem toolbarItems[] = {
    {"databases", "databases_pane_label", "drive-harddisk"},
    {"security", "security_pane_label", "security-high"},
    {"options", "options_pane_label", "preferences-system"},
    {"appearance", "appearance_pane_label", "preferences-desktop-theme"},
    {"autofill", "autofill_pane_label", "applications-internet"},
    {"backup", "auto_backup_pane_label", "document-save"},
};

} // namespace

PreferencesWindowController::PreferencesWindowController(Panes panes) : m_paneFactories(std::move(panes)) {}

PreferencesWindowController *PreferencesWindowController::current() {
    return currentPreferencesWindow();
}

void PreferencesWindowController::showPane(int index, const Panes &panes) {
    const MainWindowPresenter *presenter = MainWindowPresenter::plugged();
    RootWindowController *main = presenter ? presenter->current() : nullptr;
    if (!main)
        return;
    // The panes argument matters only when a window is created; an open one keeps the factories it
    // was built with.
    if (!currentPreferencesWindow())
        currentPreferencesWindow() = new PreferencesWindowController(panes);
    PreferencesWindowController *preferences = currentPreferencesWindow();
    main->showChildWindow(preferences);
    preferences->showTab(index);
}

QWidget *PreferencesWindowController::makePane(int index) const {
    switch (index) {
    case DatabasesPane:
        return m_paneFactories.databases();
    case SecurityPane:
        return new SecurityViewController;
    case OptionsPane:
        return new OptionsViewController;
    case AppearancePane:
        return new AppearanceViewController;
    case AutofillPane:
        return new AutofillViewController;
    default:
        return new AutoBackupViewController;
    }
}

QWidget *PreferencesWindowController::loadWindow() {
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("PreferencesWindowController"));
    w->setWindowRole(QStringLiteral("PreferencesWindowController"));
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new QToolBar(w);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setMovable(false);
    m_group = new QActionGroup(w);
    m_group->setExclusive(true);
    for (const ToolbarItem &item : toolbarItems) {
        const QString label = Strings::localized(QString::fromLatin1(item.label));
        QAction *action = m_toolbar->addAction(QIcon::fromTheme(QString::fromLatin1(item.icon)), label);
        action->setObjectName(QString::fromLatin1(item.label));
        action->setData(QString::fromLatin1(item.identifier));
        action->setToolTip(label);
        action->setCheckable(true);
        m_group->addAction(action);
        // Toggled, not triggered: a screen reader's "toggle" on the item checks it without a trigger.
        connect(action, &QAction::toggled, this, [this, action](bool on) {
            // Switching items also toggles the old one off, and that signal must not bring its
            // pane back.
            if (on)
                showPaneForToolbarItem(action);
        });
    }
    layout->addWidget(m_toolbar);
    m_content = new QStackedWidget(w);
    m_content->setObjectName(QStringLiteral("paneContent"));
    layout->addWidget(m_content, 1);
    // The keyboard closes the window as it closes any preferences window.
    // Ctrl+W too where the platform's Close is only Ctrl+F4; one shortcut per key sequence, since two
    // alike would make both ambiguous.
    QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    for (const QKeySequence &extra : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}) {
        if (!closeKeys.contains(extra))
            closeKeys << extra;
    }
    for (const QKeySequence &keys : closeKeys) {
        auto *shortcut = new QShortcut(keys, w);
        connect(shortcut, &QShortcut::activated, this, [this] { close(); });
    }
    // Wide enough for every toolbar item: an overflow menu would hide panes.
    w->resize(qMax(640, m_toolbar->sizeHint().width()), 480);
    return w;
}

void PreferencesWindowController::windowDidLoad() {
    ChildWindowController::windowDidLoad();
    const QList<QAction *> items = m_toolbar->actions();
    // Pairs each pane number with the toolbar action at the same place, so the toolbar must hold
    // at least PaneCount actions with nothing, such as a separator, between them.
    for (int i = 0; i < PaneCount; ++i)
        m_panes.append({items.at(i), nullptr, nullptr});
    showTab(0);
}

void PreferencesWindowController::showTab(int index) {
    // The window is asked for before the range check, since m_panes stays empty until
    // windowDidLoad has run and every index would be turned away.
    window();
    if (index < 0 || index >= m_panes.size())
        return;
    showPaneForToolbarItem(m_panes.at(index).toolbarItem);
}

void PreferencesWindowController::showPaneForToolbarItem(QAction *item) {
    if (!item)
        return;
    // Checking an unchecked item fires toggled, which calls this method again before setChecked
    // returns. The inner call finds the item checked and does the work; the outer one then finds
    // the pane built and merely selects it again.
    item->setChecked(true);
    for (PreferencesPane &pane : m_panes) {
        if (pane.toolbarItem != item)
            continue;
        // A pane's view is built the first time it shows.
        if (!pane.controller) {
            // The position in m_panes is the pane number: the third element gives 2, OptionsPane.
            // setWidget below hands the new widget to the scroll area, which owns it from then on.
            pane.controller = makePane(int(&pane - m_panes.data()));
            // A pane scrolls rather than make the window taller than the screen (a large font).
            auto *scroller = new QScrollArea;
            scroller->setObjectName(QStringLiteral("paneScroller"));
            scroller->setFrameShape(QFrame::NoFrame);
            scroller->setFocusPolicy(Qt::NoFocus);
            scroller->setWidgetResizable(true);
            scroller->setWidget(pane.controller);
            pane.page = scroller;
            m_content->addWidget(scroller);
        }
        window()->setWindowTitle(item->text());
        m_content->setCurrentWidget(pane.page);
        fitWindowToPane(pane.controller);
        return;
    }
}

void PreferencesWindowController::fitWindowToPane(QWidget *pane) {
    // Tall enough to show the whole pane, as far as the screen allows; never smaller than it is.
    QWidget *w = window();
    // Window height less stack height is what the toolbar takes. With a window of 480, a stack of
    // 420 and a pane needing 600, wanted is 660. If the screen offers 600 and the frame takes 30,
    // room is 570, and the pane scrolls for the rest.
    const int wanted = w->height() - m_content->height() + pane->minimumSizeHint().height();
    int room = wanted;
    if (const QScreen *screen = w->screen()) {
        room = screen->availableGeometry().height() - (WidgetUtils::decoratedSize(w).height() - w->height());
    }
    const int height = qMin(wanted, room);
    if (height > w->height())
        w->resize(w->width(), height);
}

int PreferencesWindowController::currentPaneIndex() const {
    // A pane not yet built has a null page, which would equal the null current widget of an empty
    // stack, so it is skipped. Before the window loads the list is empty and m_content is not
    // touched.
    for (int i = 0; i < m_panes.size(); ++i) {
        if (m_panes.at(i).page && m_panes.at(i).page == m_content->currentWidget())
            return i;
    }
    return -1;
}

QWidget *PreferencesWindowController::paneWidget(int index) const {
    return index >= 0 && index < m_panes.size() ? m_panes.at(index).controller.data() : nullptr;
}

QAction *PreferencesWindowController::toolbarItem(int index) const {
    return index >= 0 && index < m_panes.size() ? m_panes.at(index).toolbarItem.data() : nullptr;
}

void PreferencesWindowController::windowWillClose() {
    for (const PreferencesPane &pane : m_panes) {
        if (!pane.controller)
            continue;
        // The lookup goes by exact signature, so a pane hears of the close only if it declares
        // windowWillClose() as a slot or invokable without arguments.
        const QMetaObject *meta = pane.controller->metaObject();
        if (meta->indexOfMethod("windowWillClose()") >= 0)
            QMetaObject::invokeMethod(pane.controller, "windowWillClose", Qt::DirectConnection);
    }
    // After the close has finished, the main window considers asking for a rating.
    DispatchQueue::main().async([] {
        // This block uses nothing of the controller, which may be gone by the time it runs, and
        // looks the presenter up afresh.
        if (const MainWindowPresenter *main = MainWindowPresenter::plugged())
            main->rateApp();
    });
    ChildWindowController::windowWillClose();
    if (currentPreferencesWindow() == this)
        currentPreferencesWindow() = nullptr;
    // Deferred, because the controller is still in the middle of its own closing here.
    deleteLater();
}
