#pragma once
// What one client can take from the stand-in back end: body sizes, form
// fields, time to send a request, connections, workers, and how much of what
// it sent is kept for tests.  The defaults suit tests and the demo; tests of
// the limits choose small ones.

#include <cstddef>

namespace backend {

struct ServerLimits {
    // Largest body of a post to a service, and of a request to any other
    // route (object-storage uploads carry photos).  A larger declared body is
    // answered 413 before it is read; a chunked one as soon as it passes the
    // limit while it arrives.
    std::size_t serviceBodyBytes = std::size_t(8) << 20;
    std::size_t routeBodyBytes = std::size_t(16) << 20;
    // Fields of one form (URL-encoded or multipart); more are answered 413.
    std::size_t formFields = 10000;

    // The request log (services and routes, each) keeps the most recent
    // entries: at most logEntries of them and logBytes of what they hold.
    std::size_t logEntries = 1000;
    std::size_t logBytes = std::size_t(16) << 20;

    // A request must arrive whole, head and body, within this time of the
    // connection opening (or of the previous reply on it), however steadily
    // it trickles; a slower connection is closed.  A reply must be taken
    // within writeTimeoutSeconds.
    double requestTimeoutSeconds = 10;
    double writeTimeoutSeconds = 5;
    // Connections open at once from one address.  One more closes that
    // address's oldest connection still sending its request, or is refused
    // when every one of them is being served.
    std::size_t connectionsPerPeer = 512;
    // Requests served on one connection before it is closed.  One: a stop
    // never waits for an idle kept-alive connection.
    std::size_t requestsPerConnection = 1;
    // Requests computed at once; further whole requests wait for a worker.
    // Connections still arriving hold none.
    std::size_t workers = 24;
};

}  // namespace backend
