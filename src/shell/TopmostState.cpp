#include "shell/TopmostState.h"

#include "shell/ShellPort.h"
#include "shell/TopmostWindow.h"

TopmostState::TopmostState(ShellPort &port, std::shared_ptr<TopmostWindow> controller, WindowModelStatePtr prevState)
    : WindowModelState(port), m_controller(std::move(controller)), m_prevState(std::move(prevState)) {}

void TopmostState::enter() {
    port().activateApplication();
    if (m_controller) {
        m_controller->showWindow();
        m_controller->setTopmostLevel();
    }
}

void TopmostState::exit() {
    // The browser's window has closed itself. Nothing on this desktop would bring a hidden
    // application back (no dock to click), so the application is not hidden: the state that comes
    // back shows its window again.
}

void TopmostState::applicationDidBecomeActive() {
    if (m_controller)
        m_controller->showWindow();
}
