#pragma once

#include "foundation/XCard.h"
#include "platform/Seam.h"

#include <functional>

// The password audit's verdicts on one card, as the sidebar labels ask for them. The audit models
// live above and are plugged in at start-up; an unplugged check reports no card. Main thread.
class PasswordChecks {
public:
    using Check = std::function<bool(const XCard &)>;

    // The card's password is among the last breached-password result.
    static bool cardHasCompromisedPassword(const XCard &card);
    // Another registrable domain uses the card's password.
    static bool hasSamePassword(const XCard &card);

    static Seam<Check> compromisedCheckSeam;
    static Seam<Check> sameCheckSeam;
};
