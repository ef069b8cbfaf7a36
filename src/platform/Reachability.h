#pragma once

#include "platform/Seam.h"

#include <functional>
#include <optional>

// Whether the internet can be reached, as a one-shot check before network work. The program plugs
// the platform's network information (NetworkReachability); when nothing can tell, the answer is
// yes, so that a missing backend never blocks work that would succeed. Tests set the answer. Any
// thread.
class Reachability {
public:
    static bool isReachable();

    // Fixes the answer (tests); none returns to the platform's.
    static void setOverride(std::optional<bool> reachable);

    // The platform's answer, kept apart so that a process that never goes online loads no network
    // library.
    static Seam<std::function<bool()>> platformSeam;
};
