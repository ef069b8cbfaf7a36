#include "sync/CloudCall.h"

#include <condition_variable>
#include <mutex>

struct CloudCall::State {
    std::mutex mutex;
    std::condition_variable finished;
    bool isFinished = false;
    QVariant result;
    Error error;
    std::function<void()> cancelHandler;
};

CloudCall::CloudCall() : m_state(std::make_shared<State>()) {}

bool CloudCall::finish(const QVariant &result, const Error &error, std::function<void()> *handler) const {
    // A handler often holds the provider's work, whose completion holds this call: taking it out when
    // the call ends breaks that cycle, so the work and its buffers go with the last outside copy.
    std::function<void()> taken;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->isFinished)
            return false;
        m_state->isFinished = true;
        m_state->result = result;
        m_state->error = error;
        taken.swap(m_state->cancelHandler);
    }
    m_state->finished.notify_all();
    if (handler)
        *handler = std::move(taken);
    return true;
}

bool CloudCall::complete(const QVariant &result) const {
    return finish(result, Error(), nullptr);
}

bool CloudCall::fail(const Error &error) const {
    return finish(QVariant(), error, nullptr);
}

bool CloudCall::isFinished() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->isFinished;
}

void CloudCall::setCancelHandler(std::function<void()> handler) const {
    std::lock_guard lock(m_state->mutex);
    // An ended request keeps no handler (see finish); this one is released on return, unlocked.
    if (!m_state->isFinished)
        m_state->cancelHandler.swap(handler);
}

void CloudCall::cancel(const Error &error) const {
    std::function<void()> handler;
    if (finish(QVariant(), error, &handler) && handler)
        handler();
}

void CloudCall::wait() const {
    std::unique_lock lock(m_state->mutex);
    m_state->finished.wait(lock, [this] { return m_state->isFinished; });
}

QVariant CloudCall::result() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->result;
}

Error CloudCall::error() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->error;
}
