#pragma once

#include <memory>

class ShellPort;

// One state of the window and lock state machine. A state is created for one entry and dropped
// when it is replaced; the operations the state does not need are left empty.
class WindowModelState {
public:
    explicit WindowModelState(ShellPort &port) : m_port(port) {}
    virtual ~WindowModelState() = default;
    WindowModelState(const WindowModelState &) = delete;
    WindowModelState &operator=(const WindowModelState &) = delete;

    virtual void enter() = 0;
    // The state comes back after a browser request's window closed over it: its window shows
    // again. By default the same as entering.
    virtual void reenter() { enter(); }
    bool hasEntered() const { return m_hasEntered; }
    void setHasEntered() { m_hasEntered = true; }
    // Not called when the next state is of the same class (a manual lock while locked).
    virtual void exit() {}
    // Seconds the model waits, holding no current state, before the next state enters; 0 for none.
    virtual double exitDelay() const { return 0; }
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillResignActive() {}

    // Whether the state stands for a browser request's window.
    virtual bool isTopmost() const { return false; }

protected:
    ShellPort &port() const { return m_port; }

private:
    ShellPort &m_port;
    bool m_hasEntered = false;
};

using WindowModelStatePtr = std::shared_ptr<WindowModelState>;
