#include "backend/server/BrokerAccounts.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"

namespace backend {
namespace {

constexpr int kIterations = 101;
constexpr int kSaltBytes = 12;
constexpr int kHashBytes = 64;
constexpr std::size_t kMaxTokenBytes = 256;

}  // namespace

bool BrokerAccounts::validUserId(const std::string& userId) {
    if (userId.empty() || userId.size() > 64) return false;
    for (char c : userId) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string BrokerAccounts::accessRules() {
    return "pattern read rooms/+/messages/+\n"
           "pattern write rooms/+/messages/%u\n"
           "pattern read presence/+/+\n"
           "pattern write presence/%u/%c\n";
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
    if (!validUserId(userId) || token.empty() || token.size() > kMaxTokenBytes ||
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

bool BrokerAccounts::writeTo(const std::string& passwordFile) {
    std::lock_guard<std::mutex> lock(mu_);
    file_ = passwordFile;
    return writeLocked();
}

void BrokerAccounts::onWritten(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mu_);
    written_ = std::move(fn);
}

bool BrokerAccounts::writeLocked() {
    std::string text;
    for (const auto& [user, token] : tokens_) {
        const std::string line = passwordLine(user, token);
        if (line.empty()) return false;
        text += line;
    }
    // Readable by this user only.
    return kit::file::writeAtomically(file_, text, 0600);
}

}  // namespace backend
