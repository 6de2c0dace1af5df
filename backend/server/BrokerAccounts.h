#pragma once
// Who may connect to the chat broker, and what each connection may publish.
// Every connection signs in with its user id and the chat token the stand-in
// issued to that user; the access rules let it publish room messages only
// under its own user ("rooms/<room>/messages/<user>") and only its own
// presence ("presence/<user>/<client id>"), and read both kinds.
//
// The accounts are written as the broker's password file (salted PBKDF2, as
// the broker's own tool writes it) beside its access-rule file; the broker
// rereads them when told to.  Thread-safe: tokens are granted from the
// back end's workers.

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace backend {

class BrokerAccounts {
public:
    // Letters, digits, "-" and "_": a user id that stays one topic level.
    static bool validUserId(const std::string& userId);
    // The access rules, as the broker's rule file.
    static std::string accessRules();
    // One password-file line for the pair.
    static std::string passwordLine(const std::string& userId, const std::string& token);

    // Remembers the user's token (the latest replaces an earlier one); false
    // for an id or token the broker cannot hold.  Written at once when a
    // file is set.
    bool grant(const std::string& userId, const std::string& token);
    // Where the accounts are written; they are written there now.
    bool writeTo(const std::string& passwordFile);
    // Called after each write that changed the file (the broker rereads it).
    void onWritten(std::function<void()> fn);

private:
    bool writeLocked();

    mutable std::mutex mu_;
    std::map<std::string, std::string> tokens_;  // user id -> token
    std::string file_;
    std::function<void()> written_;
};

}  // namespace backend
