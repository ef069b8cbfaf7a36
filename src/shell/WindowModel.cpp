/*
 * Runs the window state machine: a public request builds a state, setState() lets the old one exit
 * and either enters the new one at once or parks it in m_pendingState until the exit delay ends.
 * enterNow() then chooses between a first entry and a return. Browser requests go through raise(),
 * which stores the state to come back to, and complete(), which goes back to it. Requests that
 * arrive during a delay work on the parked state.
 */
#include "shell/WindowModel.h"

#include "platform/DispatchQueue.h"
#include "shell/AuthorizationState.h"
#include "shell/ChangePasswordState.h"
#include "shell/LockedState.h"
#include "shell/SavePasswordState.h"
#include "shell/SetupState.h"
#include "shell/ShellPort.h"
#include "shell/UnlockedState.h"

#include <typeinfo>

WindowModel &WindowModel::instance() {
    static WindowModel model;
    return model;
}

WindowModel::WindowModel(std::shared_ptr<ShellPort> port)
    : m_port(std::move(port)), m_self(std::make_shared<WindowModel *>(this)) {}

WindowModel::~WindowModel() = default;

void WindowModel::setPort(std::shared_ptr<ShellPort> port) {
    // States hold a plain reference to the port, so it must outlive them; install it before the
    // first state is made.
    m_port = std::move(port);
}

void WindowModel::setup() {
    if (!m_port)
        return;
    setState(std::make_shared<SetupState>(*m_port));
}

void WindowModel::unlock() {
    if (!m_port)
        return;
    setState(std::make_shared<UnlockedState>(*m_port));
}

void WindowModel::lockAutomatically(bool automatic) {
    // The developer tool has no windows and installs no port.
    if (!m_port || !m_port->mainDatabaseExists())
        return;
    if (!automatic) {
        setState(std::make_shared<LockedState>(*m_port));
        return;
    }
    // During an exit delay this is the waiting state, so an unlocked state about to enter is
    // replaced by a lock.
    const WindowModelStatePtr current = effectiveState();
    if (dynamic_cast<UnlockedState *>(current.get())) {
        // During an exit delay the application is already hidden.
        if (m_state)
            m_port->hideApplication();
        setState(std::make_shared<LockedState>(*m_port));
    } else if (auto *topmost = dynamic_cast<TopmostState *>(current.get())) {
        // The browser window stays; the model locks when it completes.
        topmost->setPrevState(std::make_shared<LockedState>(*m_port));
    }
}

template <class State> bool WindowModel::raise(std::shared_ptr<TopmostWindow> controller) {
    const WindowModelStatePtr current = effectiveState();
    if (!m_port || (current && current->isTopmost()))
        return false;
    // The new state keeps the current one alive as its return target, so going back finds the same
    // object with its entered flag set.
    auto state = std::make_shared<State>(*m_port, std::move(controller), current);
    // A request made 0.2 s into a 0.5 s delay enters at once; the timer still fires at 0.5 s,
    // finds an older generation number and returns.
    if (!m_state && m_pendingState) {
        // The waiting state becomes the one to return to; the delayed entry is dropped.
        ++m_delayGeneration;
        m_pendingState.reset();
        enterNow(std::move(state));
        return true;
    }
    setState(std::move(state));
    return true;
}

bool WindowModel::authorize(std::shared_ptr<TopmostWindow> controller) {
    return raise<AuthorizationState>(std::move(controller));
}

bool WindowModel::savePassword(std::shared_ptr<TopmostWindow> controller) {
    return raise<SavePasswordState>(std::move(controller));
}

bool WindowModel::changePassword(std::shared_ptr<TopmostWindow> controller) {
    return raise<ChangePasswordState>(std::move(controller));
}

// A completion whose state is no longer current fails the cast and changes nothing. setState()
// takes the remembered state by value, so it survives the release of the state that held it.
template <class State> void WindowModel::complete() {
    auto *state = dynamic_cast<State *>(m_state.get());
    if (!state)
        return;
    setState(state->prevState());
}

void WindowModel::authorizationDidComplete() {
    complete<AuthorizationState>();
}

void WindowModel::savePasswordDidComplete() {
    complete<SavePasswordState>();
}

void WindowModel::changePasswordDidComplete() {
    complete<ChangePasswordState>();
}

void WindowModel::applicationDidBecomeActive() {
    if (m_state)
        m_state->applicationDidBecomeActive();
}

void WindowModel::applicationWillResignActive() {
    if (m_state)
        m_state->applicationWillResignActive();
}

void WindowModel::setState(WindowModelStatePtr state) {
    if (!m_state && m_pendingState) {
        // An exit delay runs: the newest request is the one that enters when it ends.
        m_pendingState = std::move(state);
        return;
    }
    const WindowModelStatePtr current = m_state;
    // Between two states of one class exit() is skipped, yet the new object still replaces the old
    // one and enters.
    if (current && (!state || typeid(*current) != typeid(*state)))
        current->exit();
    const double delay = current ? current->exitDelay() : 0;
    if (delay != 0) {
        m_state.reset();
        m_pendingState = std::move(state);
        const quint64 generation = ++m_delayGeneration;
        // The weak pointer expires with the model, so a timer firing after its destruction touches
        // nothing. A delay of 0.5 becomes 500 ms.
        std::weak_ptr<WindowModel *> self = m_self;
        DispatchQueue::main().asyncAfter(static_cast<qint64>(delay * 1000), [self, generation] {
            auto model = self.lock();
            if (!model || (*model)->m_delayGeneration != generation)
                return;
            WindowModelStatePtr next = std::move((*model)->m_pendingState);
            (*model)->m_pendingState.reset();
            (*model)->enterNow(std::move(next));
        });
        return;
    }
    enterNow(std::move(state));
}

void WindowModel::enterNow(WindowModelStatePtr state) {
    m_state = std::move(state);
    if (!m_state)
        return;
    // An unlocked state that returns from behind a browser window has entered before and only
    // reenters; a lock put in its place by setPrevState() has not, so it gets the full enter().
    if (m_state->hasEntered()) {
        m_state->reenter();
        return;
    }
    m_state->setHasEntered();
    m_state->enter();
}
