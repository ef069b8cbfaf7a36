#pragma once

#include <QtGlobal>
#include <functional>

// The one source of "now" for the whole program, in milliseconds since 1970. Tests freeze it and
// move it forward by hand; delayed work on dispatch queues follows this clock, so a test can run
// minutes of retries without sleeping.
class Clock {
public:
    static qint64 nowMs();

    // Freezes time at the given value; from then on only advance() moves it.
    static void setManual(qint64 ms);
    static void advance(qint64 ms);
    // Back to the system clock.
    static void setReal();
    static bool isManual();

    // Called (on the thread that changed the clock) whenever manual time moves.
    static int addListener(std::function<void()> listener);
    static void removeListener(int id);
};
