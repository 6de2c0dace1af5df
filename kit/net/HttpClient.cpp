#include "kit/net/HttpClient.h"

#include <memory>
#include <thread>

#include "kit/foundation/Environment.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpSession.h"

namespace kit {

namespace {

// The environment's session, made on first use; shutdown() may end it early.
struct SessionSlot {
    std::unique_ptr<HttpSession> session;
};

std::unique_ptr<HttpSession>& sessionSlot() {
    // The loop first, so that it is destroyed after the session.
    RunLoop::main();
    return Environment::current().get<SessionSlot>().session;
}

}  // namespace

HttpSession& HttpClient::session() {
    auto& slot = sessionSlot();
    if (!slot) slot = std::make_unique<HttpSession>(RunLoop::main());
    return *slot;
}

void HttpClient::shutdown() { sessionSlot().reset(); }

std::uint64_t HttpClient::send(HttpRequest request, HttpCompletion completion) {
    RunLoop& loop = RunLoop::main();
    if (std::this_thread::get_id() != loop.threadId()) {
        // Timers and transfers belong to the loop's thread.
        loop.post([request = std::move(request), completion = std::move(completion)]() mutable {
            session().start(std::move(request), std::move(completion));
        });
        return 0;
    }
    return session().start(std::move(request), std::move(completion));
}

void HttpClient::cancel(std::uint64_t id) {
    if (auto& slot = sessionSlot()) slot->cancel(id);
}

std::size_t HttpClient::inFlight() {
    auto& slot = sessionSlot();
    return slot ? slot->inFlight() : 0;
}

bool HttpClient::networkActivityIndicatorVisible() { return inFlight() > 0; }

void HttpClient::cancelAll() {
    if (auto& slot = sessionSlot()) slot->cancelAll();
}

}  // namespace kit
