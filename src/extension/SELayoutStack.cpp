/*
 * Keeps the popup's screen names in order, accepts only known ones and can strip the unlock
 * screens off the top.
 */
#include "extension/SELayoutStack.h"

#include "extension/ExtensionConstants.h"

const QStringList &SELayoutStack::layoutNames() {
    // push throws for a name that is not in this list, so a new screen has to be added here too.
    static const QStringList names = {
        LayoutName::password,         LayoutName::fastUnlock,    LayoutName::idle,          LayoutName::error,
        LayoutName::options,          LayoutName::selectAccount, LayoutName::searchAccount, LayoutName::query,
        LayoutName::notFound,         LayoutName::showAccount,   LayoutName::selectCard,    LayoutName::showCard,
        LayoutName::selectAction,     LayoutName::selectForm,    LayoutName::addAccount,    LayoutName::changePassword,
        LayoutName::generatePassword,
    };
    return names;
}

bool SELayoutStack::isKnownLayout(const QString &name) {
    return layoutNames().contains(name);
}

bool SELayoutStack::isAuthorizationName(const QString &name) {
    return name == LayoutName::password || name == LayoutName::fastUnlock || name == LayoutName::idle;
}

void SELayoutStack::push(const QString &name) {
    if (!isKnownLayout(name))
        throw Error("Layout stack: Invalid layout id.");
    m_names.append(name);
}

QString SELayoutStack::pop() {
    // The bottom name cannot be popped: [idle] throws, while [idle, error] returns error and
    // leaves [idle].
    if (m_names.size() < 2)
        throw Error("Layout stack: Cannot pop layout. Stack is empty");
    return m_names.takeLast();
}

void SELayoutStack::popAuthorizationLayouts() {
    // The test is false for an empty stack, which ends the loop: [idle, password] becomes empty,
    // [showAccount, password] becomes [showAccount].
    while (isAuthorizationLayout())
        m_names.removeLast();
}
