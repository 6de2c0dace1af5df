/*
 * Accounts for uploaded files in three places: rows in the uploads table, storage entries by key,
 * and tokens that tie an upload to a user. keepObject() brings the first two together with the
 * file itself, checking the size and the owner's room before it writes. The room is summed from
 * the rows by bytesOf(), so a file counts against its owner only through its row.
 */
#include "backend/server/handlers/UploadRecords.h"

#include <filesystem>
#include <utility>
#include <system_error>

#include "backend/server/RandomToken.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"

namespace backend {

namespace {
constexpr double kTokenLife = 24 * 3600;
// 16 MiB, or 16777216 bytes. The shift is done in int before widening, so a limit of 2048 << 20
// would not fit.
constexpr std::int64_t kMaxFileBytes = 16 << 20;
constexpr std::int64_t kMaxUserBytes = 256 << 20;

std::int64_t limit(const kit::Value& settings, const char* name, std::int64_t fallback) {
    const kit::Value& v = settings["storage"][name];
    // A missing, non-numeric, zero or negative setting falls back to the default, so 0 does not
    // mean unlimited.
    return v.isNumber() && v.integerValue() > 0 ? v.integerValue() : fallback;
}
}  // namespace

kit::Value& UploadRecords::objects(Store& store) {
    return store.at("storage_objects", [] { return kit::Value::dict(); });
}

UploadRecords::Kept UploadRecords::keepObject(Store& store, const kit::Value& settings, const std::string& dir,
                                              const std::string& key, const std::string& owner,
                                              const std::string& bytes, const std::string& type) {
    const auto size = std::int64_t(bytes.size());
    if (size > limit(settings, "max_file_bytes", kMaxFileBytes)) return Kept::FileTooLarge;
    kit::Value& all = objects(store);
    const std::string hash = kit::digest::md5Hex(bytes);
    const kit::Value& old = std::as_const(all)[key];
    // Checked before the room limit, so sending the same bytes again succeeds even when the
    // owner's room is full, and writes nothing.
    if (old.isDict() && old["hash"].stringValue() == hash) return Kept::Yes;
    if (dir.empty()) return Kept::Failed;
    if (bytesOf(store, owner) + size > limit(settings, "max_user_bytes", kMaxUserBytes)) return Kept::RoomFull;
    const std::string path = dir + "/" + hash;
    // The kind is the key up to its first slash: "post/a.jpg" gives "post", and a key without a
    // slash is its own kind.
    if (!keep(store, key, owner, key.substr(0, key.find('/')), size)) return Kept::Failed;
    if (!kit::file::writeAtomically(path, bytes)) return Kept::Failed;
    all[key] = kit::Value{{"file", path}, {"type", type}, {"hash", hash}, {"size", size}};
    return Kept::Yes;
}

std::string UploadRecords::folderFor(Store& store, const std::string& kind) {
    const std::string dir = store.folder() + "/uploads/" + kind;
    std::error_code ec;
    // The error_code form does not throw, and the path is returned even when the folder could not
    // be made; the failure then shows when a file is written.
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
    // Removes the row alone, which frees the owner's room; the file and the storage entry stay.
    return store.db().run("DELETE FROM uploads WHERE name = ?", {name});
}

std::int64_t UploadRecords::bytesOf(Store& store, const std::string& owner) {
    // sum() over no rows is NULL, which coalesce turns into 0 for an owner without uploads.
    auto total = store.db().one("SELECT coalesce(sum(bytes), 0) FROM uploads WHERE owner = ?", {owner});
    return total ? total->integerValue() : 0;
}

bool UploadRecords::has(Store& store, const std::string& name) {
    return store.db().one("SELECT 1 FROM uploads WHERE name = ?", {name}).has_value();
}

std::string UploadRecords::issueToken(Store& store, const std::string& uid) {
    const double now = kit::Clock::now();
    const std::string token = randomToken();
    // Deletes what is older than the limit, while ownerOfToken() accepts a token exactly that old,
    // so the two agree at the boundary. Failure of either statement gives an empty token, which
    // ownerOfToken() maps to nobody.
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
