#pragma once
// The one clock of the process.  The client never reads the system clock
// directly: it asks Clock, which tests switch to manual time.

namespace kit {

class Clock {
public:
    // Seconds since 1970-01-01 00:00:00 UTC.
    static double now();
    // Manual mode: time stands still until RunLoop::advance moves it.
    static void useManual(double startSeconds);
    static void useSystem();
    static bool isManual();
    // Moves manual time to t (never backwards).  Timers are fired by
    // RunLoop::advance, which calls this.
    static void setManualTime(double t);
    // A steady real-time reading, for waits on real I/O.
    static double realSeconds();
};

}  // namespace kit
