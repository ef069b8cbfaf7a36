#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>

// A collaborator an owner cannot work without, handed to it in an aggregate when it is built. It has
// no default constructor, so an aggregate that leaves one out does not compile; a null is refused
// at compile time and an empty function at once, so a forgotten piece of wiring never becomes a
// command that silently does nothing.
template <class F> class Required {
public:
    Required() = delete;
    Required(std::nullptr_t) = delete;
    template <class G,
              class = std::enable_if_t<std::is_constructible_v<F, G &&> && !std::is_same_v<std::decay_t<G>, Required>>>
    Required(G &&value) : m_value(std::forward<G>(value)) { // NOLINT: implicit, so aggregates read plainly
        if (!m_value) {
            std::fputs("An empty function was given where one is required\n", stderr);
            std::abort();
        }
    }

    const F &get() const { return m_value; }
    operator const F &() const { return m_value; }
    template <class... Args> decltype(auto) operator()(Args &&...args) const {
        return m_value(std::forward<Args>(args)...);
    }

private:
    F m_value;
};
