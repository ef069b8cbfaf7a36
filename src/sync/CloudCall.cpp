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

CloudCall::CloudCall() : d(std::make_shared<State>()) {}

bool CloudCall::finish(const QVariant &result, const Error &error) const {
    {
        std::lock_guard lock(d->mutex);
        if (d->isFinished)
            return false;
        d->isFinished = true;
        d->result = result;
        d->error = error;
    }
    d->finished.notify_all();
    return true;
}

bool CloudCall::complete(const QVariant &result) const {
    return finish(result, Error());
}

bool CloudCall::fail(const Error &error) const {
    return finish(QVariant(), error);
}

bool CloudCall::isFinished() const {
    std::lock_guard lock(d->mutex);
    return d->isFinished;
}

void CloudCall::setCancelHandler(std::function<void()> handler) const {
    std::lock_guard lock(d->mutex);
    d->cancelHandler = std::move(handler);
}

void CloudCall::cancel(const Error &error) const {
    if (!fail(error))
        return;
    std::function<void()> handler;
    {
        std::lock_guard lock(d->mutex);
        handler = std::move(d->cancelHandler);
    }
    if (handler)
        handler();
}

void CloudCall::wait() const {
    std::unique_lock lock(d->mutex);
    d->finished.wait(lock, [this] { return d->isFinished; });
}

QVariant CloudCall::result() const {
    std::lock_guard lock(d->mutex);
    return d->result;
}

Error CloudCall::error() const {
    std::lock_guard lock(d->mutex);
    return d->error;
}
