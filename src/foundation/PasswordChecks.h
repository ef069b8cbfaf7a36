#pragma once

#include "foundation/XCard.h"

#include <functional>

// The password audit's verdicts on one card, as the sidebar labels ask for them. The audit models
// install their answers at start-up; until then no card is reported. Main thread.
class PasswordChecks {
public:
    using Check = std::function<bool(const XCard &)>;

    // The card's password is among the last breached-password result.
    static bool cardHasCompromisedPassword(const XCard &card);
    // Another registrable domain uses the card's password.
    static bool hasSamePassword(const XCard &card);

    // An empty check restores "never".
    static void setCompromisedPasswordCheck(Check check);
    static void setSamePasswordCheck(Check check);
    // Whether a check is installed (start-up is checked for it).
    static bool hasCompromisedPasswordCheck();
    static bool hasSamePasswordCheck();
};
