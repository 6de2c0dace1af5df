#pragma once
// A turn of the main loop is bounded in real time: it runs due timers, work
// put in turn (RunLoop::postInTurn) and the pieces of long work that ask
// timeLeft(), while its bound lasts; the rest wait for the next turn (at
// least one piece runs in each, so that each turn moves on).
// RunLoop::advance runs them all, as the turns it stands for pass.  A loop
// on a thread of its own has turns of its own, under the same bound.

namespace kit {

class LoopTurn {
public:
    static constexpr double kSeconds = 0.05;
    // The current environment's bound (tests: 0 for one piece a turn).
    static void setSeconds(double seconds);
    // Loop thread: whether the running turn is still within its bound
    // (always outside a turn of RunLoop::runOnce).
    static bool timeLeft();

private:
    friend class RunLoop;
    // A turn begins (bounded) or bounded turns end (the loop's advance).
    static void begin(bool bounded);
};

}  // namespace kit
