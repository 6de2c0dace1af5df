#pragma once
// The changes that are out: a request that changes what the service keeps
// is not sent again while the same one (same service, function and
// parameters, for the same person) waits for its answer.  Every signed
// transport sends through here, so no button has to remember it.
//
// The caller of the repeat hears nothing: the request already out answers
// for both, and its blocks settle what the screen put up (a second set of
// blocks would do the screen's work twice, a failure would undo what the
// first did).  Once the answer or the failure has come, the same change can
// be sent again.

#include <functional>
#include <string>

#include "src/net/RequestBlocks.h"

namespace client {

class ChangesOut {
public:
    using Sender = std::function<void(Success, Failure)>;

    // Reads and additions go straight to `send`.  A change goes unless the same `identity`
    // is out; the blocks `send` is handed let the identity go before they
    // run the caller's.
    static void send(Effect effect, const std::string& identity, Success success, Failure failure, const Sender& send);
};

}  // namespace client
