#pragma once
// Large pages share the loop's turns, however many load at once: a large
// page is parsed and laid out on the background pool, and what is left of
// it for the loop's thread (a page handed over and put in place, a changed
// tree written out) waits in one queue across pages and views, each piece
// in a turn of its own.  What a large page leaves behind (its document, its
// tree) is freed off the loop's thread, and the memory it held then goes
// back to the system; a small page's goes as ever.

#include <functional>
#include <memory>

namespace kit {

class WebHandOver {
public:
    // work runs on the background pool; then handOver runs on the loop's
    // thread, in a turn no other piece of the queue runs in.
    static void prepare(std::function<void()> work, std::function<void()> handOver);
    // A large page's work on the loop's thread, in a turn of its own in the queue.
    static void inTurn(std::function<void()> work);
    // What a large page held goes: freed on the background pool (dropped
    // there when this was the last hold), then the process's free memory is
    // given back to the system.
    static void release(std::shared_ptr<void> large);
};

}  // namespace kit
