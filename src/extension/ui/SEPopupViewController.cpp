/*
 * Runs the popup window and swaps its screens. A push or pop changes the stack of names,
 * layoutWithName finds or makes the widget for the name, and showLayout puts it into the container
 * in place of the current one. Screens taken off display stay in m_layouts, so their state
 * survives until resetLayoutStack deletes them. Closing hides the window and detaches the current
 * screen but leaves the stack and the cached screens alone.
 */
#include "extension/ui/SEPopupViewController.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEPopupModel.h"
#include "extension/ui/SEAddAccountLayout.h"
#include "extension/ui/SEChangePasswordLayout.h"
#include "extension/ui/SEErrorLayout.h"
#include "extension/ui/SEFastUnlockLayout.h"
#include "extension/ui/SEGeneratePasswordLayout.h"
#include "extension/ui/SEIdleLayout.h"
#include "extension/ui/SENotFoundLayout.h"
#include "extension/ui/SEOptionsLayout.h"
#include "extension/ui/SEPasswordLayout.h"
#include "extension/ui/SEQueryLayout.h"
#include "extension/ui/SESearchAccountLayout.h"
#include "extension/ui/SESelectAccountLayout.h"
#include "extension/ui/SESelectActionLayout.h"
#include "extension/ui/SESelectCardLayout.h"
#include "extension/ui/SESelectFormLayout.h"
#include "extension/ui/SEShowAccountLayout.h"
#include "extension/ui/SEShowCardLayout.h"

#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>

namespace {
// The popup's size in points.
constexpr int popupWidth = 355;
constexpr int popupHeight = 312;
} // namespace

// The first call makes the widget, so the QApplication has to exist by then.
SEPopupViewController &SEPopupViewController::instance() {
    // A widget cannot outlive the application object; the popup lives as long as the application.
    static SEPopupViewController *popup = new SEPopupViewController();
    return *popup;
}

SEPopupViewController::SEPopupViewController(QWidget *parent) : QWidget(parent, Qt::Popup) {
    setObjectName(QStringLiteral("SEPopupViewController"));
    setAccessibleName(QStringLiteral("Kestrova"));
    resize(popupWidth, popupHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A popup has no window frame of its own: a panel edge sets it off from the page below.
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(frame);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    m_containerView = new QWidget(frame);
    m_containerView->setObjectName(QStringLiteral("containerView"));
    auto *containerLayout = new QVBoxLayout(m_containerView);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(m_containerView);
}

// Makes a new widget on each call, without a parent and without caching it; layoutWithName is the
// way to get the shared one. An unknown name gives null.
SELayoutViewController *SEPopupViewController::createLayoutWithName(const QString &name) {
    if (name == LayoutName::idle)
        return new SEIdleLayout();
    if (name == LayoutName::password)
        return new SEPasswordLayout();
    if (name == LayoutName::fastUnlock)
        return new SEFastUnlockLayout();
    if (name == LayoutName::error)
        return new SEErrorLayout();
    if (name == LayoutName::options)
        return new SEOptionsLayout();
    if (name == LayoutName::selectAccount)
        return new SESelectAccountLayout();
    if (name == LayoutName::searchAccount)
        return new SESearchAccountLayout();
    if (name == LayoutName::query)
        return new SEQueryLayout();
    if (name == LayoutName::notFound)
        return new SENotFoundLayout();
    if (name == LayoutName::showAccount)
        return new SEShowAccountLayout();
    if (name == LayoutName::selectCard)
        return new SESelectCardLayout();
    if (name == LayoutName::showCard)
        return new SEShowCardLayout();
    if (name == LayoutName::selectAction)
        return new SESelectActionLayout();
    if (name == LayoutName::selectForm)
        return new SESelectFormLayout();
    if (name == LayoutName::addAccount)
        return new SEAddAccountLayout();
    if (name == LayoutName::changePassword)
        return new SEChangePasswordLayout();
    if (name == LayoutName::generatePassword)
        return new SEGeneratePasswordLayout();
    return nullptr;
}

// Answers without making a widget. The list has to name the same screens as createLayoutWithName,
// so a new screen goes into both.
bool SEPopupViewController::canCreateLayout(const QString &name) {
    static const QStringList built = {
        LayoutName::idle,           LayoutName::password,        LayoutName::fastUnlock,
        LayoutName::error,          LayoutName::options,         LayoutName::selectAccount,
        LayoutName::searchAccount,  LayoutName::query,           LayoutName::notFound,
        LayoutName::showAccount,    LayoutName::selectCard,      LayoutName::showCard,
        LayoutName::selectAction,   LayoutName::selectForm,      LayoutName::addAccount,
        LayoutName::changePassword, LayoutName::generatePassword};
    return built.contains(name);
}

// Works out a position, keeps it on the screen, and starts the run once the window is up. For a
// browser window at x 100, y 50 and 1200 wide, right() is 1299, so the popup goes to x 1299 - 355
// - 8 = 936 and y 130.
void SEPopupViewController::showForBrowserWindow(const QRect &browserWindow) {
    QPoint topLeft;
    if (browserWindow.isValid() && !browserWindow.isEmpty()) {
        // Under the toolbar, at the right edge, where the browser shows its own extension popups.
        topLeft = QPoint(browserWindow.right() - popupWidth - 8, browserWindow.top() + 80);
    } else {
        topLeft = QCursor::pos() - QPoint(popupWidth / 2, 0);
    }
    // The wanted corner can lie outside all screens, for instance when the browser window is
    // partly dragged off; the primary screen is used then.
    if (QScreen *screen = QGuiApplication::screenAt(topLeft) ? QGuiApplication::screenAt(topLeft)
                                                             : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Keeps the whole popup inside the usable area. On a screen with x from 0 to 1919, a
        // wanted x of 1736 becomes 1919 - 355 = 1564.
        topLeft.setX(qBound(area.left(), topLeft.x(), area.right() - width()));
        topLeft.setY(qBound(area.top(), topLeft.y(), area.bottom() - height()));
    }
    move(topLeft);
    show();
    raise();
    activateWindow();
    SEPopupModel::instance().start();
}

void SEPopupViewController::toggleForBrowserWindow(const QRect &browserWindow) {
    if (isVisible())
        close();
    else
        showForBrowserWindow(browserWindow);
}

// One widget per name: a name pushed twice in a run gets the same object, with whatever state it
// has kept. A null result isn't cached.
SELayoutViewController *SEPopupViewController::layoutWithName(const QString &name) {
    if (SELayoutViewController *layout = m_layouts.value(name))
        return layout;
    SELayoutViewController *layout = createLayoutWithName(name);
    if (layout)
        m_layouts.insert(name, layout);
    return layout;
}

// The screen is looked up before the stack is touched, so an unknown name leaves both the stack
// and the visible screen as they were. The parameters are delivered before showLayout, so
// viewWillAppear can already rely on them.
void SEPopupViewController::pushLayout(const QString &name, const QVariantMap &params) {
    SELayoutViewController *layout = layoutWithName(name);
    if (!layout) {
        std::fprintf(stderr, "kestrova-extension: no screen %s in this build\n", qPrintable(name));
        return;
    }
    m_stack.push(name);
    layout->layoutDidPush(params);
    showLayout(layout);
}

// Unlike a push, this shows the screen first and informs it afterwards, because layoutDidPop may
// push another screen at once, as the account search does with its question. Showing last would
// cover that new screen with the old one.
void SEPopupViewController::popLayout(const QVariantMap &params) {
    const QString popped = m_stack.pop();
    SELayoutViewController *layout = layoutWithName(m_stack.peek());
    showLayout(layout);
    if (layout)
        layout->layoutDidPop(popped, params);
}

// The current screen is detached first, so m_current doesn't keep pointing to a widget about to be
// deleted. Pointers got earlier from layoutWithName must not be used after this.
void SEPopupViewController::resetLayoutStack() {
    hideCurrentLayout();
    m_stack.reset();
    // deleteLater waits for the event loop, so a reset reached from a button's click handler
    // doesn't destroy the screen whose code is still running.
    for (SELayoutViewController *layout : std::as_const(m_layouts))
        layout->deleteLater();
    m_layouts.clear();
}

// Changes only the stack; the visible screen stays until the next push or pop.
void SEPopupViewController::popAuthorizationLayout() {
    m_stack.popAuthorizationLayouts();
}

// With null it just empties the container. Otherwise viewWillAppear runs while the screen is still
// hidden, to prepare its contents, and viewDidAppear after show(), when it can take the focus.
void SEPopupViewController::showLayout(SELayoutViewController *layout) {
    hideCurrentLayout();
    if (!layout)
        return;
    m_current = layout;
    layout->setNavigationButton();
    // Return presses the focused button, as in a dialog, so every screen works from the keyboard.
    for (QPushButton *button : layout->findChildren<QPushButton *>())
        button->setAutoDefault(true);
    layout->viewWillAppear();
    // addWidget makes the container the parent again, and a reparented widget stays hidden until
    // show() is called.
    m_containerView->layout()->addWidget(layout);
    layout->show();
    layout->viewDidAppear();
}

void SEPopupViewController::hideCurrentLayout() {
    if (!m_current)
        return;
    m_containerView->layout()->removeWidget(m_current);
    m_current->hide();
    // Without a parent the container no longer owns the screen, and m_layouts keeps the pointer
    // for the next showing.
    m_current->setParent(nullptr);
    m_current = nullptr;
}

// Passed to whichever screen is on display; with none, the message is dropped.
void SEPopupViewController::wrongPasswordDidEnter() {
    if (m_current)
        m_current->wrongPasswordDidEnter();
}

void SEPopupViewController::showInsertLoginPopupWithLogins(const QStringList &logins) {
    if (m_current)
        m_current->showInsertLoginPopupWithLogins(logins);
}

// Neither pops nor resets, so a screen waiting for an answer gets no layoutDidPop.
void SEPopupViewController::close() {
    hide();
    hideCurrentLayout();
}
