/*
 * Answers password questions through two pluggable seams, each giving a check that is then applied
 * to a card.
 */
#include "foundation/PasswordChecks.h"

Seam<PasswordChecks::Snapshot> PasswordChecks::compromisedCheckSeam("compromised-password check");
Seam<PasswordChecks::Snapshot> PasswordChecks::sameCheckSeam("same-password check");

namespace {
// An unplugged seam gives an empty check, which callers must test before calling, as the two card
// methods do.
PasswordChecks::Check take(const Seam<PasswordChecks::Snapshot> &seam) {
    return seam ? seam() : PasswordChecks::Check();
}
} // namespace

PasswordChecks::Verdicts PasswordChecks::verdicts() {
    return {take(compromisedCheckSeam), take(sameCheckSeam)};
}

bool PasswordChecks::cardHasCompromisedPassword(const XCard &card) {
    const Check check = take(compromisedCheckSeam);
    return check && check(card);
}

bool PasswordChecks::hasSamePassword(const XCard &card) {
    const Check check = take(sameCheckSeam);
    return check && check(card);
}
