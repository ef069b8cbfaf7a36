/*
 * Expiry is computed on each read from the time of the last setValue, so no timer runs.
 */
#include "autofill/RottenBool.h"

#include "platform/Clock.h"

RottenBool::RottenBool(bool value, qint64 rotsIn) : m_rotsIn(rotsIn) {
    setValue(value);
}

void RottenBool::setValue(bool value) {
    m_value = value;
    m_time = Clock::nowMs();
}

bool RottenBool::value() const {
    return m_value && Clock::nowMs() <= m_time + m_rotsIn * 1000;
}
