#pragma once
// Who may connect to the chat broker, and what each connection may publish.
// Every connection signs in with its user id and the chat token the stand-in
// issued to that user; the broker makes the user id its client id, so a
// user's newer connection takes the place of the older one and no one can
// take another's.  A room's messages ("rooms/<room>/messages/<user>")
// are open only to the users admitted to that room (and a user's own room,
// named by its id, to that user), each publishing only under its own user;
// presences ("presence/<user>/<client id>") are readable by all and
// written only by their own user.  A user's owner record ("owner/<user>",
// the nonce of the user's latest connection) is written by that user and
// read by the user's watch identity ("<user>~watch", signing in with the
// same token), which reads nothing else and writes nothing: a connection
// that lost its link asks it whether a newer one took its place, without
// taking anyone's.
//
// The accounts are written as the broker's password file (salted PBKDF2, as
// the broker's own tool writes it) beside its access-rule file; the broker
// rereads them when told to.  Thread-safe: tokens are granted from the
// back end's workers.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace backend {

class BrokerAccounts {
public:
    // Letters, digits, "-" and "_": a user id that stays one topic level.
    static bool validUserId(const std::string& userId);
    // The access rules for the users and their watches, with the rooms each
    // was admitted to (user -> room ids), as the broker's rule file.
    static std::string accessRules(const std::set<std::string>& users,
                                   const std::map<std::string, std::set<std::string>>& rooms);
    // The one presence a user's connections may write: its client id is its name.
    static std::string presenceTopic(const std::string& userId);
    // The account that shows a write was reread; never a user's id.
    static constexpr const char* kReloadProbe = "-reload-probe";
    // One password-file line for the pair.
    static std::string passwordLine(const std::string& userId, const std::string& token);

    // Remembers the user's token (the latest replaces an earlier one); false
    // for an id or token the broker cannot hold.  Written at once when a
    // file is set.
    bool grant(const std::string& userId, const std::string& token);
    // Opens the room's messages to the user from now on; nullopt for an id
    // the rules cannot hold.  Otherwise the generation of the write that
    // holds it (0 when nothing was written).
    std::optional<std::uint64_t> admit(const std::string& userId, const std::string& roomId);
    // The generation of the latest write and the probe token it holds.
    std::pair<std::uint64_t, std::string> reloadProbe() const;
    // Where the accounts and rules are written; they are written there now.
    bool writeTo(const std::string& passwordFile, const std::string& rulesFile);
    // Called after each write that changed the file (the broker rereads it).
    void onWritten(std::function<void()> fn);

private:
    bool writeLocked();

    mutable std::mutex mu_;
    std::map<std::string, std::string> tokens_;  // user id -> token
    std::map<std::string, std::set<std::string>> rooms_;  // user id -> rooms admitted to
    std::string file_;
    std::string rulesFile_;
    std::string probeToken_;
    std::uint64_t generation_ = 0;
    std::function<void()> written_;
};

}  // namespace backend
