#pragma once

#include <QString>
#include <any>

// One posted change: its name (empty for "no name") and an optional object of any type.
struct Update {
    QString name;
    std::any object;

    bool hasName() const { return !name.isEmpty(); }
    bool hasObject() const { return object.has_value(); }
    // The object as T, or nullptr when there is none or it holds another type.
    template <class T> const T *objectAs() const { return std::any_cast<T>(&object); }
};
