#include "kit/ui/WebHandOver.h"

#include <malloc.h>

#include <deque>
#include <mutex>
#include <utility>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/LoopTurn.h"
#include "kit/foundation/RunLoop.h"

namespace kit {

namespace {

struct HandOverQueue {
    std::deque<std::function<void()>> waiting;
    // Held by the turn posted to run the next piece: expired once that turn
    // ran, or was dropped with the loop's work (a reset).
    std::weak_ptr<int> posted;
};

HandOverQueue& handOverQueue() { return Environment::current().get<HandOverQueue>(); }

void postNextHandOver();

// The pieces waiting run one after another while the turn's bound lasts;
// the rest wait for the next turn.
void runHandOvers() {
    HandOverQueue& queue = handOverQueue();
    do {
        auto piece = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        piece();
    } while (!queue.waiting.empty() && LoopTurn::timeLeft());
    postNextHandOver();
}

void postNextHandOver() {
    HandOverQueue& queue = handOverQueue();
    if (queue.waiting.empty() || !queue.posted.expired()) return;
    auto token = std::make_shared<int>(0);
    queue.posted = token;
    RunLoop::main().postLater([token]() mutable {
        token.reset();
        if (!handOverQueue().waiting.empty()) runHandOvers();
    });
}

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

void WebHandOver::inTurn(std::function<void()> work) {
    handOverQueue().waiting.push_back(std::move(work));
    postNextHandOver();
}

void WebHandOver::release(std::shared_ptr<void> large) {
    if (!large) return;
    auto work = largeWork();
    work->began();
    dispatch::background([work, large = std::move(large)]() mutable {
        large.reset();
        work->ended();
    });
}

}  // namespace kit
