#pragma once

#include <QtGlobal>

// One strength rating: a score from 0 (weakest) to 4 (strongest) and an estimated time to crack.
struct PasswordStrength {
    qint64 score = 0;
    double seconds = 0; // carries single precision, as the estimator gives it
};
