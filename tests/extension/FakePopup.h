#pragma once

#include "extension/SELayoutStack.h"
#include "extension/SEPopup.h"

#include <QList>
#include <QPair>

// Records what the popup model asks of the popup window.
class FakePopup : public SEPopup {
public:
    SELayoutStack stack;
    QList<QPair<QString, QVariantMap>> pushes;
    int wrongPasswords = 0;
    int closes = 0;
    bool visible = true;

    void pushLayout(const QString &name, const QVariantMap &params) override {
        stack.push(name);
        pushes.append({name, params});
    }
    void popLayout(const QVariantMap &) override { stack.pop(); }
    void resetLayoutStack() override {
        stack.reset();
        pushes.clear();
    }
    void popAuthorizationLayout() override { stack.popAuthorizationLayouts(); }
    bool isAuthorizationLayout() const override { return stack.isAuthorizationLayout(); }
    void wrongPasswordDidEnter() override { ++wrongPasswords; }
    void showInsertLoginPopupWithLogins(const QStringList &) override {}
    void close() override {
        ++closes;
        visible = false;
    }
    bool isVisible() const override { return visible; }

    QString top() const { return pushes.isEmpty() ? QString() : pushes.last().first; }
};
