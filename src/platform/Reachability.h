#pragma once

#include <optional>

// Whether the internet can be reached, as a one-shot check before network work. Backed by the
// platform's network information (NetworkManager on Linux); when the platform cannot tell, the
// answer is yes, so that a missing backend never blocks work that would succeed. Tests set the
// answer. Any thread.
class Reachability {
public:
    static bool isReachable();

    // Fixes the answer (tests); none returns to the platform's.
    static void setOverride(std::optional<bool> reachable);
};
