#include "backend/server/StoreTemplate.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace backend::store_template {

namespace {

struct Template {
    std::string key;
    sqlite3* db = nullptr;
};

// Test programs use a few fixture folders; more than that are not worth the
// memory.
constexpr std::size_t kMostKept = 4;

struct Templates {
    std::mutex lock;
    std::vector<Template> kept;
    // The names and sizes of files seeded once without a template.
    std::vector<std::string> seededOnce;
    ~Templates() {
        for (Template& t : kept) sqlite3_close_v2(t.db);
    }
};

Templates& templates() {
    static Templates all;
    return all;
}

// The files' names and sizes: files seeded again are told apart from others
// without keeping their bytes.  Files alike in these but not in their bytes
// at most make a template of their own, found by their bytes.
std::string outlineOf(const Files& files) {
    std::string outline;
    for (const auto& [name, bytes] : files) outline += name + '\0' + std::to_string(bytes.size()) + '\0';
    return outline;
}

// The files' names, sizes and bytes as one text.
std::string keyOf(const Files& files) {
    std::string key = outlineOf(files);
    std::size_t length = key.size();
    for (const auto& [name, bytes] : files) length += bytes.size();
    key.reserve(length);
    for (const auto& [name, bytes] : files) key += bytes;
    return key;
}

// Copies every page of from into to, in one step.
bool copyPages(sqlite3* to, sqlite3* from) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) return false;
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    return stepped == SQLITE_DONE && finished == SQLITE_OK;
}

void removeFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(path + "-journal", ec);
}

}  // namespace

bool copyInto(const Files& files, const std::string& path, bool durable) {
    Templates& all = templates();
    std::lock_guard<std::mutex> hold(all.lock);
    if (all.kept.empty()) return false;
    const std::string key = keyOf(files);
    const Template* found = nullptr;
    for (const Template& t : all.kept) {
        if (t.key == key) found = &t;
    }
    if (!found) return false;
    sqlite3* to = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    // A store that is removed with its run is never synced; the copy is one
    // transaction either way.
    if (ok && !durable) ok = sqlite3_exec(to, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && copyPages(to, found->db);
    ok = sqlite3_close(to) == SQLITE_OK && ok;
    if (!ok) removeFile(path);
    return ok;
}

std::optional<std::string> keyToKeep(const Files& files) {
    Templates& all = templates();
    std::lock_guard<std::mutex> hold(all.lock);
    std::string outline = outlineOf(files);
    auto once = std::find(all.seededOnce.begin(), all.seededOnce.end(), outline);
    if (once == all.seededOnce.end()) {
        if (all.seededOnce.size() >= kMostKept) all.seededOnce.erase(all.seededOnce.begin());
        all.seededOnce.push_back(std::move(outline));
        return std::nullopt;
    }
    all.seededOnce.erase(once);
    return keyOf(files);
}

void keep(std::string key, const std::string& path) {
    Templates& all = templates();
    std::lock_guard<std::mutex> hold(all.lock);
    for (const Template& t : all.kept) {
        if (t.key == key) return;
    }
    sqlite3* from = nullptr;
    sqlite3* copy = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
              sqlite3_open_v2(":memory:", &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
              copyPages(copy, from);
    sqlite3_close(from);
    if (!ok) {
        sqlite3_close(copy);
        return;
    }
    if (all.kept.size() >= kMostKept) {
        sqlite3_close_v2(all.kept.front().db);
        all.kept.erase(all.kept.begin());
    }
    all.kept.push_back(Template{std::move(key), copy});
}

}  // namespace backend::store_template
