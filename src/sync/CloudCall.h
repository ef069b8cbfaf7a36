#pragma once

#include "platform/Error.h"

#include <QVariant>
#include <functional>
#include <memory>

// One bridged provider request: the handle a provider block completes, from any thread, exactly
// once. The first completion wins; later ones (a late answer after a time-out) are ignored, so a
// stale answer can never complete the next request. Copies share the same request.
class CloudCall {
public:
    CloudCall();

    // Completes the request with a result. False when it had already ended.
    bool complete(const QVariant &result) const;
    // Completes the request with a failure. False when it had already ended.
    bool fail(const Error &error) const;
    bool isFinished() const;

    // Run on the main queue when the request is given up (time-out), to abort the provider's work;
    // released unrun when the request ends otherwise.
    void setCancelHandler(std::function<void()> handler) const;
    // Ends the request with the error and runs the cancel handler; nothing when it had already ended.
    void cancel(const Error &error) const;

    // Blocks the calling thread until the request ends.
    void wait() const;
    QVariant result() const;
    Error error() const;

private:
    struct State;
    // Ends the request once; the cancel handler is released then, or handed to `handler` when given.
    bool finish(const QVariant &result, const Error &error, std::function<void()> *handler) const;
    std::shared_ptr<State> m_state;
};
