#pragma once

#include "tools/OneTimePasswordModelObserver.h"

#include <memory>

// Keeps an observer of the one-time-password tick without keeping it alive.
class ObserverHolder {
public:
    explicit ObserverHolder(const std::shared_ptr<OneTimePasswordModelObserver> &observer) : m_observer(observer) {}

    // The observer, or none once it is gone.
    std::shared_ptr<OneTimePasswordModelObserver> observer() const { return m_observer.lock(); }

private:
    std::weak_ptr<OneTimePasswordModelObserver> m_observer;
};
