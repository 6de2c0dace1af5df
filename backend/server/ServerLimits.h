#pragma once
// What one client can take from the stand-in back end: body sizes, time on a
// connection, workers, and how much of what it sent is kept for tests.  The
// defaults suit tests and the demo; tests of the limits choose small ones.

#include <cstddef>

namespace backend {

struct ServerLimits {
    // Largest body of a post to a service, and of a request to any other
    // route (object-storage uploads carry photos).  A larger declared body is
    // answered 413 before it is read; a chunked one when it passes the limit.
    std::size_t serviceBodyBytes = std::size_t(8) << 20;
    std::size_t routeBodyBytes = std::size_t(16) << 20;

    // The request log (services and routes, each) keeps the most recent
    // entries: at most logEntries of them and logBytes of their bodies.
    std::size_t logEntries = 1000;
    std::size_t logBytes = std::size_t(64) << 20;

    // A connection that stalls inside a request for readTimeoutSeconds, or
    // takes writeTimeoutSeconds to accept a part of the reply, is closed; so
    // is one that sends no request within idleTimeoutSeconds (whole seconds).
    double readTimeoutSeconds = 5;
    double writeTimeoutSeconds = 5;
    int idleTimeoutSeconds = 5;
    // Requests served on one connection before it is closed.  One: a stop
    // never waits for an idle kept-alive connection.
    std::size_t requestsPerConnection = 1;
    // Connections served at once; further ones wait for a free worker.
    std::size_t workers = 24;
};

}  // namespace backend
