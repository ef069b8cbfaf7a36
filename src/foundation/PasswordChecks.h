#pragma once

#include "foundation/XCard.h"
#include "platform/Seam.h"

#include <functional>

// The password audit's verdicts on one card, as the sidebar labels ask for them. The audit models
// live above and are plugged in at start-up; an unplugged check reports no card. Each seam answers
// the audit's verdicts as they are when asked, as a check that keeps them: the sidebar counts every
// card with such checks on a worker while the audits go on changing on the main thread.
class PasswordChecks {
public:
    using Check = std::function<bool(const XCard &)>;
    using Snapshot = std::function<Check()>;

    // Both verdicts as they are now; empty checks report no card. Made on the main thread, asked on any.
    struct Verdicts {
        Check compromised;
        Check same;
    };
    static Verdicts verdicts();

    // Main thread: the verdicts as they are now.
    // The card's password is among the last breached-password result.
    static bool cardHasCompromisedPassword(const XCard &card);
    // Another registrable domain uses the card's password.
    static bool hasSamePassword(const XCard &card);

    static Seam<Snapshot> compromisedCheckSeam;
    static Seam<Snapshot> sameCheckSeam;
};
