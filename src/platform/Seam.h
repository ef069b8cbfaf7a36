#pragma once

#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// A process-wide point where the program plugs in a piece that lives above the code that uses it
// (the keychain, the cloud drivers, the presenters of sheets that headless code asks for). Each seam
// has a name and registers itself when the program loads. A required one that is still empty when
// the composition root ends its wiring stops the program (or, in a release build, is reported);
// its fallback, if it declares one, only serves code that runs without the root (tools, unit tests).
// An optional one declares what it does until something is plugged. Only the composition root
// plugs production pieces; tests plug their fakes.
enum class SeamNeed { Required, Optional };

class SeamBase {
public:
    SeamBase(const SeamBase &) = delete;
    SeamBase &operator=(const SeamBase &) = delete;

    const char *name() const { return m_name; }
    bool isRequired() const { return m_required; }
    virtual bool isPlugged() const = 0;

    // Every seam of the program, in the order they registered.
    static const std::vector<const SeamBase *> &all();
    // The names of the required seams still empty.
    static QStringList missing();
    // What the composition root calls last. With seams missing it aborts in debug builds and when
    // KESTROVA_STRICT_WIRING is set (every test run); otherwise it logs them and returns them so the
    // program can tell the user.
    static QStringList verifyAll();

protected:
    SeamBase(const char *name, bool required);
    [[noreturn]] void unplugged() const;
    virtual ~SeamBase() = default;

private:
    const char *m_name;
    bool m_required;
};

template <class T> class Seam final : public SeamBase {
public:
    explicit Seam(const char *name, SeamNeed need = SeamNeed::Required) : SeamBase(name, need == SeamNeed::Required) {}
    Seam(const char *name, SeamNeed need, T fallback)
        : SeamBase(name, need == SeamNeed::Required), m_fallback(std::move(fallback)) {}

    // Plugging an empty value empties the seam again. The program plugs before the threads that use
    // a seam start; tests that swap a seam while workers may run read it through copy().
    void plug(T value) {
        std::lock_guard lock(m_mutex);
        if (isEmpty(value))
            m_value.reset();
        else
            m_value = std::move(value);
    }
    void unplug() {
        std::lock_guard lock(m_mutex);
        m_value.reset();
    }
    bool isPlugged() const override { return m_value.has_value(); }

    // The plugged value, else the fallback, else an empty value; a value that cannot be empty (an
    // aggregate of required pieces) must be plugged before it is read.
    const T &get() const {
        if (m_value)
            return *m_value;
        if (m_fallback)
            return *m_fallback;
        if constexpr (std::is_default_constructible_v<T>) {
            static const T empty{};
            return empty;
        } else {
            unplugged();
        }
    }
    // The value as it is now, safe against a concurrent plug.
    T copy() const {
        std::lock_guard lock(m_mutex);
        return get();
    }
    explicit operator bool() const { return m_value.has_value() || (m_fallback && !isEmpty(*m_fallback)); }
    template <class... Args> decltype(auto) operator()(Args &&...args) const {
        return get()(std::forward<Args>(args)...);
    }

private:
    static bool isEmpty(const T &value) {
        if constexpr (std::is_constructible_v<bool, const T &>)
            return !static_cast<bool>(value);
        else
            return false;
    }

    mutable std::mutex m_mutex;
    std::optional<T> m_value;
    std::optional<T> m_fallback;
};
