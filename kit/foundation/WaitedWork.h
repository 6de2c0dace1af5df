#pragma once
// Work the loop's thread needs done now, done on a thread of its own while
// the loop's thread waits for it, so that the wait can end before the work
// does: whoever asked is told, every few milliseconds, the seconds the work
// took since the last ask (the processor time of the thread doing it, or
// the real time it waited behind work given up before it), and may give up.
// The thread is the environment's, apart from the background pool, so that
// the pool's long work never stands in the way.

#include <functional>

namespace kit {

class WaitedWork {
public:
    // Runs work on the environment's thread for waited work and waits for
    // it while goOn(seconds taken since it last asked) holds.  Whether the
    // work was done; once goOn gave up, the work goes on by itself, and
    // what it made goes with it.
    static bool run(std::function<void()> work, const std::function<bool(double)>& goOn);
};

}  // namespace kit
