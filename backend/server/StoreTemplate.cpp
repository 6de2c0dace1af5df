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
    std::string fixtures;
    sqlite3* db = nullptr;
};

// Test programs use a few fixture folders; more than that are not worth the
// memory.
constexpr std::size_t kMostKept = 4;

struct Templates {
    std::mutex lock;
    std::vector<Template> kept;
    // Fixtures seeded once without a template: a process that makes one
    // fresh store (a demo's run) never pays for copying it.
    std::vector<std::string> seededOnce;
    ~Templates() {
        for (Template& t : kept) sqlite3_close_v2(t.db);
    }
};

Templates& templates() {
    static Templates all;
    return all;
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

bool copyInto(const std::string& fixtures, const std::string& path, bool durable) {
    Templates& all = templates();
    std::lock_guard<std::mutex> hold(all.lock);
    const Template* found = nullptr;
    for (const Template& t : all.kept) {
        if (t.fixtures == fixtures) found = &t;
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

void keep(std::string fixtures, const std::string& path) {
    Templates& all = templates();
    std::lock_guard<std::mutex> hold(all.lock);
    for (const Template& t : all.kept) {
        if (t.fixtures == fixtures) return;
    }
    auto once = std::find(all.seededOnce.begin(), all.seededOnce.end(), fixtures);
    if (once == all.seededOnce.end()) {
        if (all.seededOnce.size() >= kMostKept) all.seededOnce.erase(all.seededOnce.begin());
        all.seededOnce.push_back(std::move(fixtures));
        return;
    }
    all.seededOnce.erase(once);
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
    all.kept.push_back(Template{std::move(fixtures), copy});
}

}  // namespace backend::store_template
