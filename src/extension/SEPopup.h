#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// What the popup model needs of the popup window: its stack of screens and a few forwards to the
// screen on top. The window implements it; tests use a recording fake. Main thread.
class SEPopup {
public:
    virtual ~SEPopup() = default;

    virtual void pushLayout(const QString &name, const QVariantMap &params) = 0;
    virtual void popLayout(const QVariantMap &params) = 0;
    virtual void resetLayoutStack() = 0;
    // Removes the unlock screens from the top; what shows stays until the next push.
    virtual void popAuthorizationLayout() = 0;
    virtual bool isAuthorizationLayout() const = 0;
    virtual void wrongPasswordDidEnter() = 0;
    virtual void showInsertLoginPopupWithLogins(const QStringList &logins) = 0;
    virtual void close() = 0;
    // Whether the window is on screen (authorisation polling stops when it is not).
    virtual bool isVisible() const = 0;
};
