#pragma once
// Large pages share the loop's turns, however many load at once: a large
// page is parsed and laid out on the background pool, and what is left of
// it for the loop's thread (a page handed over and put in place, a changed
// tree written out) waits among the loop's work put in turn
// (RunLoop::postInTurn) across pages and views, the pieces run one after
// another while the turn's bound lasts (LoopTurn), the rest in the next
// turn.  What a large page leaves behind (its document, its
// tree) is freed off the loop's thread, and the memory goes back to the
// system once no large page's work is under way there; a small page's goes
// as ever.

#include <functional>
#include <memory>

namespace kit {

class WebHandOver {
public:
    // work runs on the background pool; then handOver runs on the loop's
    // thread, as the queue's turn comes.
    static void prepare(std::function<void()> work, std::function<void()> handOver);
    // A large page's work on the loop's thread, in its place in the queue.
    static void inTurn(std::function<void()> work);
    // What a large page held goes: freed on the background pool, ahead of
    // the work waiting there (dropped there when this was the last hold);
    // the process's free memory is given back to the system once no large
    // page's work is left there (with nothing to free, only that).
    static void release(std::shared_ptr<void> large);
};

}  // namespace kit
