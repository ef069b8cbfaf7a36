#pragma once

#include "foundation/PasswordStrength.h"

#include <QString>

// A zxcvbn estimate turned into a rating. The entropy in bits gives guesses = 2^bits; zxcvbn's guess
// thresholds give the score and an offline attack on a slow hash (10^4 guesses a second) the crack
// time, so both grow with the entropy. Safe for concurrent calls.
class PasswordStrengthEstimator {
public:
    PasswordStrengthEstimator();

    PasswordStrength estimate(const QString &password) const;

    static qint64 scoreForGuesses(double guesses);
    static double secondsForGuesses(double guesses);
};
