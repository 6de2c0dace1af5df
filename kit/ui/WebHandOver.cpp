#include "kit/ui/WebHandOver.h"

#include <malloc.h>

#include <mutex>
#include <utility>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/RunLoop.h"

namespace kit {

namespace {

// Large pages' work under way on the pool (their parses and what they let
// go).  The memory let go goes back to the system once none is left: given
// back after each piece, it would only be taken again, page by page, by the
// next parse (the system's time then outweighs the parse's own).
struct LargeWork {
    std::mutex mutex;
    int underWay = 0;

    void began() {
        std::lock_guard<std::mutex> lock(mutex);
        ++underWay;
    }
    void ended() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (--underWay > 0) return;
        }
        malloc_trim(0);
    }
};

// Shared with the pool's jobs, which may end after the environment.
std::shared_ptr<LargeWork> largeWork() {
    struct Slot {
        std::shared_ptr<LargeWork> work = std::make_shared<LargeWork>();
    };
    return Environment::current().get<Slot>().work;
}

}  // namespace

void WebHandOver::prepare(std::function<void()> work, std::function<void()> handOver) {
    auto large = largeWork();
    large->began();
    dispatch::background(
        [large, work = std::move(work)] {
            work();
            large->ended();
        },
        [handOver = std::move(handOver)]() mutable { inTurn(std::move(handOver)); });
}

void WebHandOver::inTurn(std::function<void()> work) { RunLoop::main().postInTurn(std::move(work)); }

void WebHandOver::release(std::shared_ptr<void> large) {
    auto work = largeWork();
    work->began();
    dispatch::backgroundFirst([work, large = std::move(large)]() mutable {
        large.reset();
        work->ended();
    });
}

}  // namespace kit
