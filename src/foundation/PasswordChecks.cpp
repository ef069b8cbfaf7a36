#include "foundation/PasswordChecks.h"

namespace {
PasswordChecks::Check &compromisedCheck() {
    static PasswordChecks::Check check;
    return check;
}

PasswordChecks::Check &sameCheck() {
    static PasswordChecks::Check check;
    return check;
}
} // namespace

bool PasswordChecks::cardHasCompromisedPassword(const XCard &card) {
    return compromisedCheck() && compromisedCheck()(card);
}

bool PasswordChecks::hasSamePassword(const XCard &card) {
    return sameCheck() && sameCheck()(card);
}

void PasswordChecks::setCompromisedPasswordCheck(Check check) {
    compromisedCheck() = std::move(check);
}

void PasswordChecks::setSamePasswordCheck(Check check) {
    sameCheck() = std::move(check);
}

bool PasswordChecks::hasCompromisedPasswordCheck() {
    return static_cast<bool>(compromisedCheck());
}

bool PasswordChecks::hasSamePasswordCheck() {
    return static_cast<bool>(sameCheck());
}
