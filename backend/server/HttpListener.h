#pragma once
// The HTTP side of the stand-in back end: accepts connections on 127.0.0.1
// and reads requests on one I/O thread, without a thread per connection, so
// connections that trickle cost a socket and nothing more.  Whole requests
// go to a small pool of workers, which compute the reply.
//
// Clients that misbehave are bounded by ServerLimits:
//  - a request must arrive whole within requestTimeoutSeconds of the
//    connection opening (or of the previous reply), however steadily it
//    trickles; a slower one is closed;
//  - a body is refused with 413 as soon as it passes its limit, declared or
//    chunked, before any of a declared one is read;
//  - a request that is not HTTP is answered 400, and a head over its limit
//    431, and the connection closed;
//  - one address holds at most connectionsPerPeer connections: one more
//    closes that address's oldest connection still sending its request, or
//    is refused when every one of them is being served.
// Nothing of a request stays once it is answered or refused.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/server/Exchange.h"
#include "backend/server/ServerLimits.h"

namespace backend {

// A request as it arrived, before the back end reads its body as a form.
struct IncomingRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // path and query as sent ("/a%20b?x=1")
    std::vector<std::pair<std::string, std::string>> headers;  // names as sent
    std::string body;
};

class HttpListener {
public:
    // Largest body accepted for a request to method and path; called on the
    // I/O thread once the request's head has arrived.
    using BodyLimit = std::function<std::size_t(const std::string& method, const std::string& path)>;
    // The reply to a whole request; called on a worker.
    using Serve = std::function<HttpReply(IncomingRequest&)>;

    HttpListener(ServerLimits limits, BodyLimit bodyLimit, Serve serve);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Binds 127.0.0.1:port (0: an ephemeral port); the port bound, or 0.
    int bind(int port);
    // Serves on the I/O thread and the workers until stop().
    void start();
    // Closes every connection and joins the threads.  Workers still inside
    // serve are waited for.
    void stop();
    bool running() const;

    // The path of a request target, percent escapes decoded.
    static std::string pathOf(const std::string& target);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace backend
