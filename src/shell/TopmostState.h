#pragma once

#include "shell/WindowModelState.h"

class TopmostWindow;

// A browser request's window shows above everything; the state remembers where to return when the
// window completes. Leaving it hides the application, and the next state enters half a second
// later, so that the user is back in the browser first.
class TopmostState : public WindowModelState {
public:
    TopmostState(ShellPort &port, std::shared_ptr<TopmostWindow> controller, WindowModelStatePtr prevState);

    void enter() override;
    void exit() override;
    double exitDelay() const override { return 0.5; }
    void applicationDidBecomeActive() override;
    bool isTopmost() const override { return true; }

    const std::shared_ptr<TopmostWindow> &controller() const { return m_controller; }
    const WindowModelStatePtr &prevState() const { return m_prevState; }
    void setPrevState(WindowModelStatePtr state) { m_prevState = std::move(state); }

private:
    std::shared_ptr<TopmostWindow> m_controller;
    WindowModelStatePtr m_prevState;
};
