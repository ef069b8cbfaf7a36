#pragma once

#include <QtGlobal>

// A mutable counter that can sit in a container (cards per label, say).
class Count {
public:
    explicit Count(qint64 value = 0) : m_value(value) {}

    qint64 value() const { return m_value; }
    void setValue(qint64 value) { m_value = value; }
    void increment() { ++m_value; }

private:
    qint64 m_value;
};
