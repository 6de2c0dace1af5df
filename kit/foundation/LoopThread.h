#pragma once
// A run loop on a thread of its own, for work that must never hold the main
// loop's turns.  Its timers are on the same Clock: on the real clock it runs
// them as they fall due; on the manual clock it follows the main loop, whose
// advance() tells it each time it moves the clock to and waits until it has
// run the timers due then and the work they led to, so a test drives it as
// it drives the main loop.  Made and destroyed on the main loop's thread.
// Destroying it ends the thread: what is still posted or scheduled there is
// dropped on that thread (its callbacks never run), and the thread joined.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "kit/foundation/RunLoop.h"

namespace kit {

class LoopThread final {
public:
    // name: the thread's, as tools show it (at most 15 bytes are kept);
    // atEnd runs on the thread last, after its work was dropped.
    explicit LoopThread(const std::string& name, std::function<void()> atEnd = {});
    ~LoopThread();
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

    // Post to it from any thread; schedule timers on it from its own.
    RunLoop& loop() { return loop_; }
    // The loop of the calling thread: a LoopThread's own, else the main loop.
    static RunLoop& current();

private:
    void run();

    RunLoop loop_;
    std::function<void()> atEnd_;
    RunLoop& leader_;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

}  // namespace kit
