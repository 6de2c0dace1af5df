#pragma once
// What the transport and the request classes need to know about the app
// around them: who is signed in, where they are, the push client id, the
// user's sex (a question carries it) and the configured version.  The layers
// above net provide it (the session reads the user record and the stored
// configuration) and install it at start-up; until then requests go out as
// a visitor's.

#include <memory>
#include <string>

namespace client {

class TransportHost {
public:
    struct Coordinate {
        double latitude = 0;
        double longitude = 0;
    };

    virtual ~TransportHost() = default;

    // The signed-in user's id; "" for a visitor.
    virtual std::string userId() = 0;
    // Where the user is; each call may draw a fresh point when none is known.
    virtual Coordinate coordinate() = 0;
    // The push service's id of this device; "" before it registered.
    virtual std::string pushClientId() = 0;
    // "男", "女" or "" as the user record holds it.
    virtual std::string sex() = 0;
    // The app version the stored configuration names.
    virtual std::string configuredVersion() = 0;

    // Makes host the one requests ask; nullptr goes back to the visitor's.
    static void install(std::shared_ptr<TransportHost> host);
    // The installed host, or the visitor's when none is.
    static TransportHost& current();
};

}  // namespace client
