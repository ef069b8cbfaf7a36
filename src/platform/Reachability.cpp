/*
 * Answers from a fixed override when one is set and otherwise from the platform seam, whose
 * fallback says reachable; the override is atomic, so it may change while other threads ask.
 */
#include "platform/Reachability.h"

#include <atomic>

namespace {
enum class Answer { Platform, Reachable, Unreachable };

std::atomic<Answer> forced{Answer::Platform};
} // namespace

Seam<std::function<bool()>> Reachability::platformSeam("platform reachability", SeamNeed::Optional,
                                                       [] { return true; });

bool Reachability::isReachable() {
    switch (forced.load()) {
    case Answer::Reachable:
        return true;
    case Answer::Unreachable:
        return false;
    case Answer::Platform:
        break;
    }
    return platformSeam();
}

void Reachability::setOverride(std::optional<bool> reachable) {
    forced = !reachable ? Answer::Platform : (*reachable ? Answer::Reachable : Answer::Unreachable);
}
