#include "foundation/PasswordChecks.h"

Seam<PasswordChecks::Check> PasswordChecks::compromisedCheckSeam("compromised-password check");
Seam<PasswordChecks::Check> PasswordChecks::sameCheckSeam("same-password check");

bool PasswordChecks::cardHasCompromisedPassword(const XCard &card) {
    return compromisedCheckSeam && compromisedCheckSeam(card);
}

bool PasswordChecks::hasSamePassword(const XCard &card) {
    return sameCheckSeam && sameCheckSeam(card);
}
