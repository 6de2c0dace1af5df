#include "backend/server/handlers/UploadRecords.h"

#include <filesystem>
#include <system_error>

#include "kit/foundation/Clock.h"

namespace backend {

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

}  // namespace backend
