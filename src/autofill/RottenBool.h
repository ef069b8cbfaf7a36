#pragma once

#include <QtGlobal>

// A boolean that reads false once a set number of seconds has passed since it was set true; it
// carries the outcome of an authorization window to the client that polls for it.
class RottenBool {
public:
    RottenBool(bool value, qint64 rotsIn);

    void setValue(bool value);
    // True only while the stored value is true and now is not later than time + rotsIn seconds.
    bool value() const;

    qint64 time() const { return m_time; }
    qint64 rotsIn() const { return m_rotsIn; }

private:
    bool m_value = false;
    qint64 m_time = 0;
    qint64 m_rotsIn = 0;
};
