#pragma once

#include "shell/WindowModelState.h"

#include <QtGlobal>
#include <memory>

class ShellPort;
class TopmostWindow;

// Decides which top-level window the application shows: setup, the lock, the main window, or the
// window of a browser request. Nothing else opens those windows. Main thread.
//
// Leaving a browser request's state waits half a second with no current state. A request made in
// that half-second is not lost: it replaces the state waiting to enter (a lock stays a lock), and a
// new browser request takes that waiting state as the one to return to.
class WindowModel {
public:
    // The application's model; its port is installed at start-up.
    static WindowModel &instance();

    // Tests make their own over a recording port.
    explicit WindowModel(std::shared_ptr<ShellPort> port = nullptr);
    ~WindowModel();
    WindowModel(const WindowModel &) = delete;
    WindowModel &operator=(const WindowModel &) = delete;

    void setPort(std::shared_ptr<ShellPort> port);

    void setup();
    void unlock();
    // automatic: from the auto-lock timer (locks only an unlocked application, or the state a
    // browser window returns to); manual: locks whatever shows. Nothing without a main database.
    void lockAutomatically(bool automatic);

    // Raise a browser request's window; dropped (false) while another one is up.
    bool authorize(std::shared_ptr<TopmostWindow> controller);
    bool savePassword(std::shared_ptr<TopmostWindow> controller);
    bool changePassword(std::shared_ptr<TopmostWindow> controller);
    // From the window's close handling: back to the remembered state, when that window's state is
    // current.
    void authorizationDidComplete();
    void savePasswordDidComplete();
    void changePasswordDidComplete();

    void applicationDidBecomeActive();
    void applicationWillResignActive();

    // None before start-up and while an exit delay runs.
    const WindowModelStatePtr &state() const { return m_state; }
    // The state that enters when the running exit delay ends; none otherwise.
    const WindowModelStatePtr &pendingState() const { return m_pendingState; }

private:
    void setState(WindowModelStatePtr state);
    void enterNow(WindowModelStatePtr state);
    // The current state, or during an exit delay the one about to enter.
    const WindowModelStatePtr &effectiveState() const { return m_state ? m_state : m_pendingState; }
    template <class State> bool raise(std::shared_ptr<TopmostWindow> controller);
    template <class State> void complete();

    std::shared_ptr<ShellPort> m_port;
    WindowModelStatePtr m_state;
    WindowModelStatePtr m_pendingState;
    // A delayed entry runs only while its generation is current.
    quint64 m_delayGeneration = 0;
    std::shared_ptr<WindowModel *> m_self;
};
