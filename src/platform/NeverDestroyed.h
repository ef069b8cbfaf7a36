#pragma once

#include <new>
#include <utility>

// Storage for a process-wide service: built on first use, never destroyed. Worker threads, queued
// work and other static objects may still reach the service while the process exits, so it must
// outlive them all; living in static storage, it is not a leak either.
//
// The one idiom for a service's instance():
//     static NeverDestroyed<LogModel> log([] { return LogModel(); });
//     return *log;
// The factory runs inside the class's own member, so it may use private constructors; its result
// is built in place, so the class need not be copyable or movable.
template <typename T> class NeverDestroyed {
public:
    template <typename Factory> explicit NeverDestroyed(Factory &&make) {
        ::new (static_cast<void *>(m_storage)) T(std::forward<Factory>(make)());
    }
    ~NeverDestroyed() = default;

    NeverDestroyed(const NeverDestroyed &) = delete;
    NeverDestroyed &operator=(const NeverDestroyed &) = delete;

    T &get() { return *std::launder(reinterpret_cast<T *>(m_storage)); }
    T &operator*() { return get(); }
    T *operator->() { return &get(); }

private:
    alignas(T) unsigned char m_storage[sizeof(T)];
};
