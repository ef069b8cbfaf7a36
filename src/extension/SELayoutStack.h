#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

// The popup's stack of screen names; the last name is the top. A name may stand more than once.
class SELayoutStack {
public:
    // Raised for programming errors: a name no screen has, or a pop with nothing below the top.
    class Error : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };

    // Every screen name the popup knows.
    static const QStringList &layoutNames();
    static bool isKnownLayout(const QString &name);
    // The password, fast-unlock and idle screens.
    static bool isAuthorizationName(const QString &name);

    // Throws Error "Layout stack: Invalid layout id." for an unknown name; the stack is unchanged.
    void push(const QString &name);
    // Removes the top and returns it; throws Error when fewer than two names stand.
    QString pop();
    QString peek() const { return m_names.isEmpty() ? QString() : m_names.last(); }
    bool canGoBack() const { return m_names.size() > 1; }
    void reset() { m_names.clear(); }
    void popAuthorizationLayouts();
    bool isAuthorizationLayout() const { return !m_names.isEmpty() && isAuthorizationName(m_names.last()); }
    const QStringList &names() const { return m_names; }

private:
    QStringList m_names;
};
