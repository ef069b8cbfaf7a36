#pragma once

#include "extension/SELayoutStack.h"
#include "extension/SEPopup.h"

#include <QHash>
#include <QRect>
#include <QWidget>
#include <functional>

class SELayoutViewController;

// The popup of the toolbar button: a window of its own that shows one screen at a time from a stack
// of screen names. Screens are made on first use and kept for the rest of the run; every opening
// starts a new run. It closes when the user clicks elsewhere.
class SEPopupViewController : public QWidget, public SEPopup {
    Q_OBJECT
public:
    static SEPopupViewController &instance();
    explicit SEPopupViewController(QWidget *parent = nullptr);

    // The screen class of a name; none for a name whose screen this build has not.
    static SELayoutViewController *createLayoutWithName(const QString &name);
    static bool canCreateLayout(const QString &name);

    // Opens near the top-right corner of the browser window (or under the pointer when its frame is
    // unknown) and starts a run.
    void showForBrowserWindow(const QRect &browserWindow);
    void toggleForBrowserWindow(const QRect &browserWindow);

    void pushLayout(const QString &name, const QVariantMap &params) override;
    void popLayout(const QVariantMap &params) override;
    void resetLayoutStack() override;
    void popAuthorizationLayout() override;
    bool isAuthorizationLayout() const override { return m_stack.isAuthorizationLayout(); }
    void wrongPasswordDidEnter() override;
    void showInsertLoginPopupWithLogins(const QStringList &logins) override;
    void close() override;
    bool isVisible() const override { return QWidget::isVisible(); }

    QString peekLayout() const { return m_stack.peek(); }
    bool canGoBack() const { return m_stack.canGoBack(); }
    const QStringList &layoutNames() const { return m_stack.names(); }
    SELayoutViewController *layoutWithName(const QString &name);
    // The screen of the name made in this run, without making one.
    SELayoutViewController *cachedLayout(const QString &name) const { return m_layouts.value(name); }
    SELayoutViewController *currentLayout() const { return m_current; }
    void showLayout(SELayoutViewController *layout);
    void hideCurrentLayout();

private:
    SELayoutStack m_stack;
    QHash<QString, SELayoutViewController *> m_layouts;
    QWidget *m_containerView = nullptr;
    SELayoutViewController *m_current = nullptr;
};
