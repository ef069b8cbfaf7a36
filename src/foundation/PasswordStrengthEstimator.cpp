#include "foundation/PasswordStrengthEstimator.h"

#include <cmath>
#include <limits>
#include <zxcvbn.h>

PasswordStrengthEstimator::PasswordStrengthEstimator() {
    // Debian's libzxcvbn carries its dictionaries inside the library, so there is nothing to load and
    // this always succeeds; with a file-based build it would read its data here, once.
    [[maybe_unused]] const int ready = ZxcvbnInit(nullptr);
}

PasswordStrength PasswordStrengthEstimator::estimate(const QString &password) const {
    const QByteArray utf8 = password.toUtf8();
    const double bits = ZxcvbnMatch(utf8.constData(), nullptr, nullptr);
    const double guesses = std::pow(2.0, std::max(bits, 0.0));
    return PasswordStrength{scoreForGuesses(guesses), secondsForGuesses(guesses)};
}

qint64 PasswordStrengthEstimator::scoreForGuesses(double guesses) {
    if (guesses < 1e3)
        return 0;
    if (guesses < 1e6)
        return 1;
    if (guesses < 1e8)
        return 2;
    if (guesses < 1e10)
        return 3;
    return 4;
}

double PasswordStrengthEstimator::secondsForGuesses(double guesses) {
    const double seconds = std::min(guesses / 1e4, double(std::numeric_limits<float>::max()));
    return double(float(seconds));
}
