#pragma once

// What a view that shows a one-time code implements to follow the shared tick.
class OneTimePasswordModelObserver {
public:
    virtual ~OneTimePasswordModelObserver() = default;

    // The part of the current 30-second step still to run, in (0, 1].
    virtual void oneTimePasswordCountdownWithPhase(double phase) = 0;
    // A new step has begun, or the observer was just added: read the code again.
    virtual void oneTimePasswordCounterDidChange() = 0;
};
