/*
 * Test doubles for the shell state machine's outward side append a short name for each action to a
 * QStringList, so a test can compare the exact order of effects. The port owns the list and the
 * browser windows write into it by reference, which puts window and port actions into one
 * sequence. Questions to the port are answered from its public fields and leave no entry, so an
 * expectation does not depend on how often they are asked.
 */
#pragma once

#include "shell/ShellPort.h"
#include "shell/TopmostWindow.h"

#include <QStringList>

// A port that records what the state machine does, and answers from fields the test sets.
class RecordingShellPort : public ShellPort {
public:
    QStringList m_calls;
    bool m_databaseExists = true;
    bool m_hidden = false;
    bool m_touchIDAuthenticating = false;
    bool m_askQuestions = false;

    // Hands out the calls since the last take and starts over, so an expectation covers just the
    // step before it.
    QStringList take() {
        QStringList taken = m_calls;
        m_calls.clear();
        return taken;
    }

    bool mainDatabaseExists() override { return m_databaseExists; }
    bool isApplicationHidden() override { return m_hidden; }
    // Hiding also changes what isApplicationHidden answers next, and activateApplication changes
    // it back. A test that plays the user bringing the application back sets m_hidden itself.
    void hideApplication() override {
        m_hidden = true;
        m_calls << QStringLiteral("hideApplication");
    }
    void activateApplication() override {
        m_hidden = false;
        m_calls << QStringLiteral("activateApplication");
    }
    void showLockWindow() override { m_calls << QStringLiteral("showLockWindow"); }
    void closeLockWindow() override { m_calls << QStringLiteral("closeLockWindow"); }
    void authenticateLockWindowWithTouchID() override { m_calls << QStringLiteral("lockTouchID"); }
    bool isTouchIDAuthenticating() override { return m_touchIDAuthenticating; }
    void loginDidComplete() override { m_calls << QStringLiteral("loginDidComplete"); }
    bool shouldAskQuestions() override { return m_askQuestions; }
    void showMainWindow() override { m_calls << QStringLiteral("showMainWindow"); }
    void hideMainWindow() override { m_calls << QStringLiteral("hideMainWindow"); }
    void askQuestions() override { m_calls << QStringLiteral("askQuestions"); }
    void showSetupWindow() override { m_calls << QStringLiteral("showSetupWindow"); }
    void closeSetupWindow() override { m_calls << QStringLiteral("closeSetupWindow"); }
    void autoLockDidBecomeActive() override { m_calls << QStringLiteral("autoLockActive"); }
    void autoLockWillResignActive() override { m_calls << QStringLiteral("autoLockResign"); }
};

// A browser request's window that records into the same list.
class RecordingTopmostWindow : public TopmostWindow {
public:
    explicit RecordingTopmostWindow(QStringList &calls, QString name) : m_calls(calls), m_name(std::move(name)) {}
    void showWindow() override { m_calls << m_name + QStringLiteral(".show"); }
    void setTopmostLevel() override { m_calls << m_name + QStringLiteral(".topmost"); }
    void authenticateWithTouchID() override { m_calls << m_name + QStringLiteral(".touchID"); }

private:
    // The list must outlive this window, so the port that owns it has to stay alive while the
    // window is in use.
    QStringList &m_calls;
    QString m_name;
};
