#include "backend/server/BrokerAccounts.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Text.h"

namespace backend {
namespace {

constexpr int kIterations = 101;
constexpr int kSaltBytes = 12;
constexpr int kHashBytes = 64;
constexpr std::size_t kMaxTokenBytes = 256;
constexpr std::size_t kMaxRoomIdBytes = 128;

// The room's topics as the chat clients name them: the room id URL-encoded is one level.
std::string roomMessages(const std::string& roomId) { return "rooms/" + kit::text::urlEncode(roomId) + "/messages/"; }

// The user's read-only watch identity, as the chat clients name it: "~" is
// in no user id, so it is never a user's own name.
std::string watchUserId(const std::string& userId) { return userId + "~watch"; }

std::string freshToken() {
    unsigned char bytes[18];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    return kit::digest::base64Encode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

}  // namespace

std::string BrokerAccounts::presenceTopic(const std::string& userId) { return "presence/" + userId + "/" + userId; }

bool BrokerAccounts::validUserId(const std::string& userId) {
    if (userId.empty() || userId.size() > 64) return false;
    for (char c : userId) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string BrokerAccounts::accessRules(const std::set<std::string>& users,
                                        const std::map<std::string, std::set<std::string>>& rooms) {
    // Rules of each user's own, no patterns: a pattern holds for every name
    // that signs in, the watch identities too, which may only read.
    std::set<std::string> named = users;
    for (const auto& [user, admitted] : rooms) named.insert(user);
    std::string text;
    for (const std::string& user : named) {
        // Presences stay readable by all, each written by its own user (its
        // client id is its name); a user's own room (an anchor's) is always
        // theirs, and so is its owner record.
        text += "user " + user + "\n" +
                "topic read presence/+/+\n"
                "topic write " + presenceTopic(user) + "\n" +
                "topic read rooms/" + user + "/messages/+\n"
                "topic write rooms/" + user + "/messages/" + user + "\n" +
                "topic write owner/" + user + "\n";
        if (auto it = rooms.find(user); it != rooms.end()) {
            for (const std::string& room : it->second) {
                text += "topic read " + roomMessages(room) + "+\n";
                text += "topic write " + roomMessages(room) + user + "\n";
            }
        }
        text += "user " + watchUserId(user) + "\n" +
                "topic read owner/" + user + "\n";
    }
    return text;
}

std::string BrokerAccounts::passwordLine(const std::string& userId, const std::string& token) {
    unsigned char salt[kSaltBytes];
    unsigned char hash[kHashBytes];
    if (RAND_bytes(salt, kSaltBytes) != 1) return {};
    if (PKCS5_PBKDF2_HMAC(token.data(), int(token.size()), salt, kSaltBytes, kIterations, EVP_sha512(), kHashBytes,
                          hash) != 1) {
        return {};
    }
    return userId + ":$7$" + std::to_string(kIterations) + "$" +
           kit::digest::base64Encode(std::string_view(reinterpret_cast<const char*>(salt), kSaltBytes)) + "$" +
           kit::digest::base64Encode(std::string_view(reinterpret_cast<const char*>(hash), kHashBytes)) + "\n";
}

bool BrokerAccounts::grant(const std::string& userId, const std::string& token) {
    if (!validUserId(userId) || userId == kReloadProbe || token.empty() || token.size() > kMaxTokenBytes ||
        token.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) {
        return false;
    }
    std::function<void()> written;
    {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = tokens_.find(userId);
        if (it != tokens_.end() && it->second == token) return true;
        tokens_[userId] = token;
        if (file_.empty()) return true;
        if (!writeLocked()) return false;
        written = written_;
    }
    if (written) written();
    return true;
}

std::optional<std::uint64_t> BrokerAccounts::admit(const std::string& userId, const std::string& roomId) {
    // The escaped room id is one topic level; a space or newline would end the rule's line.
    const std::string topic = roomMessages(roomId);
    if (!validUserId(userId) || roomId.empty() || roomId.size() > kMaxRoomIdBytes ||
        topic.find_first_of(" \t\r\n#") != std::string::npos) {
        return std::nullopt;
    }
    std::function<void()> written;
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (!rooms_[userId].insert(roomId).second) return generation_;
        if (file_.empty()) return 0;
        if (!writeLocked()) return std::nullopt;
        written = written_;
        generation = generation_;
    }
    if (written) written();
    return generation;
}

std::pair<std::uint64_t, std::string> BrokerAccounts::reloadProbe() const {
    std::lock_guard<std::mutex> lock(mu_);
    return {generation_, probeToken_};
}

bool BrokerAccounts::writeTo(const std::string& passwordFile, const std::string& rulesFile) {
    std::lock_guard<std::mutex> lock(mu_);
    file_ = passwordFile;
    rulesFile_ = rulesFile;
    return writeLocked();
}

void BrokerAccounts::onWritten(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mu_);
    written_ = std::move(fn);
}

bool BrokerAccounts::writeLocked() {
    // Each write signs in a fresh probe: once the broker takes it, it has
    // reread the rules of this write too.
    probeToken_ = freshToken();
    ++generation_;
    std::string text = probeToken_.empty() ? std::string() : passwordLine(kReloadProbe, probeToken_);
    std::set<std::string> users;
    for (const auto& [user, token] : tokens_) {
        // The user's watch signs in with the same token.
        const std::string line = passwordLine(user, token);
        const std::string watch = passwordLine(watchUserId(user), token);
        if (line.empty() || watch.empty()) return false;
        text += line + watch;
        users.insert(user);
    }
    // Readable by this user only.  The rules first: the broker rereads both when told.
    return kit::file::writeAtomically(rulesFile_, accessRules(users, rooms_), 0600) &&
           kit::file::writeAtomically(file_, text, 0600);
}

}  // namespace backend
