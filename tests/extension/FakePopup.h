/*
 * A popup without a window: layout calls go to a real SELayoutStack, while lists, counters and a
 * flag keep what was asked for a test to inspect.
 */
#pragma once

#include "extension/SELayoutStack.h"
#include "extension/SEPopup.h"

#include <QList>
#include <QPair>

// Records what the popup model asks of the popup window.
class FakePopup : public SEPopup {
public:
    SELayoutStack m_stack;
    // Popping leaves this list alone; only a reset empties it.
    QList<QPair<QString, QVariantMap>> m_pushes;
    int m_wrongPasswords = 0;
    int m_closes = 0;
    bool m_visible = true;

    void pushLayout(const QString &name, const QVariantMap &params) override {
        m_stack.push(name);
        m_pushes.append({name, params});
    }
    void popLayout(const QVariantMap &) override { m_stack.pop(); }
    void resetLayoutStack() override {
        m_stack.reset();
        m_pushes.clear();
    }
    void popAuthorizationLayout() override { m_stack.popAuthorizationLayouts(); }
    bool isAuthorizationLayout() const override { return m_stack.isAuthorizationLayout(); }
    void wrongPasswordDidEnter() override { ++m_wrongPasswords; }
    void showInsertLoginPopupWithLogins(const QStringList &) override {}
    void close() override {
        ++m_closes;
        m_visible = false;
    }
    bool isVisible() const override { return m_visible; }

    // Gives the last layout pushed, not the one now showing: after pushing A and B and popping
    // once it is still B. m_stack holds the current state.
    QString top() const { return m_pushes.isEmpty() ? QString() : m_pushes.last().first; }
};
