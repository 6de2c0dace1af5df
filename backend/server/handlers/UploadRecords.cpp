#include "backend/server/handlers/UploadRecords.h"

#include <filesystem>
#include <system_error>

#include "backend/server/RandomToken.h"
#include "kit/foundation/Clock.h"

namespace backend {

namespace {
constexpr double kTokenLife = 24 * 3600;
}

std::string UploadRecords::folderFor(Store& store, const std::string& kind) {
    const std::string dir = store.folder() + "/uploads/" + kind;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

bool UploadRecords::keep(Store& store, const std::string& name, const std::string& owner, const std::string& kind,
                         std::int64_t bytes) {
    return store.db().run(
        "INSERT OR REPLACE INTO uploads(name, owner, kind, bytes, created) VALUES(?, ?, ?, ?, ?)",
        {name, owner, kind, bytes, kit::Clock::now()});
}

bool UploadRecords::forget(Store& store, const std::string& name) {
    return store.db().run("DELETE FROM uploads WHERE name = ?", {name});
}

std::int64_t UploadRecords::bytesOf(Store& store, const std::string& owner) {
    auto total = store.db().one("SELECT coalesce(sum(bytes), 0) FROM uploads WHERE owner = ?", {owner});
    return total ? total->integerValue() : 0;
}

bool UploadRecords::has(Store& store, const std::string& name) {
    return store.db().one("SELECT 1 FROM uploads WHERE name = ?", {name}).has_value();
}

std::string UploadRecords::issueToken(Store& store, const std::string& uid) {
    const double now = kit::Clock::now();
    const std::string token = randomToken();
    if (!store.db().run("DELETE FROM upload_tokens WHERE issued < ?", {now - kTokenLife}) ||
        !store.db().run("INSERT INTO upload_tokens(token, uid, issued) VALUES(?, ?, ?)", {token, uid, now})) {
        return "";
    }
    return token;
}

std::string UploadRecords::ownerOfToken(Store& store, const std::string& token) {
    if (token.empty()) return "";
    auto uid = store.db().one("SELECT uid FROM upload_tokens WHERE token = ? AND issued >= ?",
                              {token, kit::Clock::now() - kTokenLife});
    return uid ? uid->stringValue() : "";
}

}  // namespace backend
