#include "kit/ui/UserNotificationCenter.h"

#include <utility>

#include "kit/foundation/Environment.h"

namespace kit {

UserNotificationCenter& UserNotificationCenter::current() {
    return Environment::current().get<UserNotificationCenter>();
}

void UserNotificationCenter::requestAuthorization(unsigned options, AuthorizationReply reply) {
    options_ |= options;
    if (status_ != Status::NotDetermined) {
        if (reply) reply(status_ == Status::Authorized, "");
        return;
    }
    // A second request while the prompt shows is answered with the first.
    if (pending_) {
        pending_ = [first = std::move(pending_), second = std::move(reply)](bool granted, const std::string& error) {
            first(granted, error);
            if (second) second(granted, error);
        };
        return;
    }
    pending_ = reply ? std::move(reply) : [](bool, const std::string&) {};
}

bool UserNotificationCenter::answerAuthorization(bool granted, const std::string& error) {
    if (!pending_) return false;
    // An error leaves the question open for the next request.
    if (error.empty()) status_ = granted ? Status::Authorized : Status::Denied;
    auto reply = std::move(pending_);
    pending_ = nullptr;
    reply(granted && error.empty(), error);
    return true;
}

}  // namespace kit
