#pragma once
// The process's HTTP state: the curl multi handle pumped by a RunLoop, the
// transfers in flight, a small pool of idle easy handles and the cache of
// kept-alive connections.  One object, made and destroyed as a whole, so
// that whoever owns process-wide state can own it.  Used on the loop's
// thread only.  Proxies are the environment's ("http_proxy", "all_proxy"
// and the like), as it names them when the session begins and whenever
// cancelAll() runs.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kit/net/HttpClient.h"

namespace kit {

class RunLoop;

class HttpSession {
public:
    explicit HttpSession(RunLoop& loop);
    // Cancels what is in flight, frees every handle and closes every connection.
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // The transfer's id (0 when it could not start; its failure comes later).
    std::uint64_t start(HttpRequest request, HttpCompletion completion);
    // Drops one transfer without its completion.  Safe inside a completion.
    void cancel(std::uint64_t id);
    std::size_t inFlight() const;
    // Drops every transfer without completions, frees the idle handles and
    // closes the kept-alive connections (a server being stopped must not wait
    // for them).  Safe inside a completion.
    void cancelAll();

    // Idle easy handles kept for the next requests, and connections opened
    // since the session began (each reused connection is not counted again).
    std::size_t idleHandles() const;
    std::size_t connectionsOpened() const;

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace kit
