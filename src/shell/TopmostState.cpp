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
    port().hideApplication();
}

void TopmostState::applicationDidBecomeActive() {
    if (m_controller)
        m_controller->showWindow();
}
