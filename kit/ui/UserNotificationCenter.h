#pragma once
// The notification centre of newer systems: who answers for notifications
// (the delegate) and the person's permission for badges, sounds and
// alerts.  Asking shows the system's prompt; the person's answer comes with
// answerAuthorization (the test or the demo plays the person).  Once
// answered, later requests are answered at once with the same outcome.

#include <functional>
#include <memory>
#include <string>

namespace kit {

class ApplicationDelegate;

class UserNotificationCenter {
public:
    enum Option : unsigned { Badge = 1, Sound = 2, Alert = 4 };
    enum class Status { NotDetermined, Denied, Authorized };
    // granted, and the error's description ("" without one).
    using AuthorizationReply = std::function<void(bool granted, const std::string& error)>;

    static UserNotificationCenter& current();

    std::weak_ptr<ApplicationDelegate> delegate;

    void requestAuthorization(unsigned options, AuthorizationReply reply);
    // The person's answer to the prompt on screen, or the system's error;
    // false when no prompt is showing.
    bool answerAuthorization(bool granted, const std::string& error = "");
    bool isAsking() const { return static_cast<bool>(pending_); }
    unsigned requestedOptions() const { return options_; }
    Status authorizationStatus() const { return status_; }

private:
    AuthorizationReply pending_;
    unsigned options_ = 0;
    Status status_ = Status::NotDetermined;
};

}  // namespace kit
