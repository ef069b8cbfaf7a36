#pragma once

#include "shell/ShellPort.h"
#include "shell/TopmostWindow.h"

#include <QStringList>

// A port that records what the state machine does, and answers from fields the test sets.
class RecordingShellPort : public ShellPort {
public:
    QStringList calls;
    bool databaseExists = true;
    bool hidden = false;
    bool touchIDAuthenticating = false;
    bool askQuestions_ = false;

    QStringList take() {
        QStringList taken = calls;
        calls.clear();
        return taken;
    }

    bool mainDatabaseExists() override { return databaseExists; }
    bool isApplicationHidden() override { return hidden; }
    void hideApplication() override {
        hidden = true;
        calls << QStringLiteral("hideApplication");
    }
    void activateApplication() override {
        hidden = false;
        calls << QStringLiteral("activateApplication");
    }
    void showLockWindow() override { calls << QStringLiteral("showLockWindow"); }
    void closeLockWindow() override { calls << QStringLiteral("closeLockWindow"); }
    void authenticateLockWindowWithTouchID() override { calls << QStringLiteral("lockTouchID"); }
    bool isTouchIDAuthenticating() override { return touchIDAuthenticating; }
    void loginDidComplete() override { calls << QStringLiteral("loginDidComplete"); }
    bool shouldAskQuestions() override { return askQuestions_; }
    void showMainWindow() override { calls << QStringLiteral("showMainWindow"); }
    void hideMainWindow() override { calls << QStringLiteral("hideMainWindow"); }
    void askQuestions() override { calls << QStringLiteral("askQuestions"); }
    void showSetupWindow() override { calls << QStringLiteral("showSetupWindow"); }
    void closeSetupWindow() override { calls << QStringLiteral("closeSetupWindow"); }
    void autoLockDidBecomeActive() override { calls << QStringLiteral("autoLockActive"); }
    void autoLockWillResignActive() override { calls << QStringLiteral("autoLockResign"); }
};

// A browser request's window that records into the same list.
class RecordingTopmostWindow : public TopmostWindow {
public:
    explicit RecordingTopmostWindow(QStringList &calls, QString name) : m_calls(calls), m_name(std::move(name)) {}
    void showWindow() override { m_calls << m_name + QStringLiteral(".show"); }
    void setTopmostLevel() override { m_calls << m_name + QStringLiteral(".topmost"); }
    void authenticateWithTouchID() override { m_calls << m_name + QStringLiteral(".touchID"); }

private:
    QStringList &m_calls;
    QString m_name;
};
