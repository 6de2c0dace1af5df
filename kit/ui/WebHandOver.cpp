#include "kit/ui/WebHandOver.h"

#include <malloc.h>

#include <deque>
#include <utility>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Environment.h"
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

void runNextHandOver() {
    HandOverQueue& queue = handOverQueue();
    if (queue.waiting.empty()) return;
    auto piece = std::move(queue.waiting.front());
    queue.waiting.pop_front();
    postNextHandOver();  // the next waits for a later turn
    piece();
}

void postNextHandOver() {
    HandOverQueue& queue = handOverQueue();
    if (queue.waiting.empty() || !queue.posted.expired()) return;
    auto token = std::make_shared<int>(0);
    queue.posted = token;
    RunLoop::main().postLater([token]() mutable {
        token.reset();
        runNextHandOver();
    });
}

}  // namespace

void WebHandOver::prepare(std::function<void()> work, std::function<void()> handOver) {
    dispatch::background(std::move(work), [handOver = std::move(handOver)]() mutable { inTurn(std::move(handOver)); });
}

void WebHandOver::inTurn(std::function<void()> work) {
    handOverQueue().waiting.push_back(std::move(work));
    postNextHandOver();
}

void WebHandOver::release(std::shared_ptr<void> large) {
    if (!large) return;
    dispatch::background([large = std::move(large)]() mutable {
        large.reset();
        malloc_trim(0);
    });
}

}  // namespace kit
