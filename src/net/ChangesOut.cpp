/*
 * Keeps the identities of changes in flight in one set held by the current environment. An
 * identity goes in before the request is handed on and comes out when either of its blocks runs.
 * The sender therefore has to run one of the two in the end, or that change stays barred.
 */
#include "src/net/ChangesOut.h"

#include <memory>
#include <set>
#include <utility>

#include "kit/foundation/Environment.h"
#include "kit/foundation/Log.h"

namespace client {

namespace {

struct OutIdentities {
    std::set<std::string> out;
};

std::set<std::string>& outIdentities() { return kit::Environment::current().get<OutIdentities>().out; }

// Lets the identity go once, whichever block comes first.
class Release {
public:
    explicit Release(std::string identity) : identity_(std::move(identity)) {}
    void operator()() {
        if (done_) return;
        done_ = true;
        outIdentities().erase(identity_);
    }

private:
    std::string identity_;
    bool done_ = false;
};

}  // namespace

void ChangesOut::send(Effect effect, const std::string& identity, Success success, Failure failure,
                      const Sender& send) {
    if (effect != Effect::Changes) {
        send(std::move(success), std::move(failure));
        return;
    }
    if (!outIdentities().insert(identity).second) {
        kit::log::line("Not sent again: the same change is still out.");
        return;
    }
    // Both blocks share this one object, so a late second block cannot erase the entry of a newer
    // send of the same change.
    auto release = std::make_shared<Release>(identity);
    send(
        [release, success = std::move(success)](kit::Value reply, kit::Value status) {
            (*release)();
            // The identity is already gone here, so this block may send the same change again.
            if (success) success(std::move(reply), std::move(status));
        },
        [release, failure = std::move(failure)](const kit::HttpError& error) {
            (*release)();
            if (failure) failure(error);
        });
}

}  // namespace client
