/*
 * Builds sandbox paths and measures, lists or deletes what lies below a folder. Sizing and both
 * folder-clearing functions walk the list from getAllFileNames, which collect fills recursively
 * with paths relative to that folder. Disk calls take an error_code, so a path that cannot be read
 * ends as false, zero or a shorter list instead of a filesystem exception.
 */
#include "src/session/ICSandboxHelper.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "kit/foundation/Sandbox.h"

namespace client {

namespace fs = std::filesystem;

namespace {

// Names are sorted before descending, so the order does not depend on the file system: a folder
// with b.txt and a/c yields a, a/c, b.txt.
void collect(const fs::path& root, const fs::path& relative, std::vector<std::string>& out) {
    std::error_code ec;
    std::vector<fs::path> names;
    for (fs::directory_iterator it(root / relative, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename());
    }
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        fs::path child = relative / name;
        out.push_back(child.string());
        // Links are listed, never followed.
        if (fs::is_directory(fs::symlink_status(root / child, ec))) collect(root, child, out);
    }
}

}  // namespace

std::string ICSandboxHelper::homePath() { return kit::Sandbox::home(); }
std::string ICSandboxHelper::appPath() { return kit::Sandbox::applications(); }
std::string ICSandboxHelper::docPath() { return kit::Sandbox::documents(); }
std::string ICSandboxHelper::libraryPath() { return kit::Sandbox::library(); }
std::string ICSandboxHelper::libPrefPath() { return libraryPath() + "/Preferences"; }
std::string ICSandboxHelper::libCachePath() { return libraryPath() + "/Caches"; }
std::string ICSandboxHelper::libCacheWebKitPath() { return libraryPath() + "/Caches/WebKit"; }
std::string ICSandboxHelper::libWebKitPath() { return libraryPath() + "/WebKit"; }
std::string ICSandboxHelper::tmpPath() { return homePath() + "/tmp"; }

bool ICSandboxHelper::hasExistence(const std::string& path) {
    std::error_code ec;
    // The link itself is tested, so a dangling link still exists here and can be cleared.
    return fs::exists(fs::symlink_status(path, ec));
}

bool ICSandboxHelper::hasLive(const std::string& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    fs::create_directories(folder, ec);
    // Asks again because create_directories also returns false for a folder that already exists; a
    // plain file at the path gives false.
    return fs::is_directory(folder, ec);
}

double ICSandboxHelper::sizeWithFilePath(const std::string& path) {
    std::error_code ec;
    auto status = fs::symlink_status(path, ec);
    std::uintmax_t bytes = 0;
    if (fs::is_regular_file(status)) {
        bytes = fs::file_size(path, ec);
        // On error file_size returns the largest uintmax_t, which would otherwise be reported as
        // an enormous size.
        if (ec) bytes = 0;
    } else if (fs::is_directory(status)) {
        for (const auto& name : getAllFileNames(path)) {
            fs::path item = fs::path(path) / name;
            if (fs::is_regular_file(fs::symlink_status(item, ec))) {
                auto size = fs::file_size(item, ec);
                if (!ec) bytes += size;
            }
        }
    }
    // Bytes to megabytes of 1024 * 1024: 524288 bytes give 0.5.
    return double(bytes) / 1048576.0;
}

std::vector<std::string> ICSandboxHelper::getAllFileNames(const std::string& folder) {
    std::vector<std::string> out;
    collect(folder, fs::path(), out);
    return out;
}

bool ICSandboxHelper::clearCachesWithFilePath(const std::string& path) {
    std::error_code ec;
    if (!hasExistence(path)) return false;
    fs::remove_all(path, ec);
    return !ec;
}

bool ICSandboxHelper::clearCachesFromDirectoryPath(const std::string& folder) {
    // The list is complete before the first deletion, so no folder is being iterated while it
    // changes.
    auto names = getAllFileNames(folder);
    if (names.empty()) return false;
    for (const auto& name : names) {
        std::string item = folder + "/" + name;
        // Content of a folder deleted a moment ago is already gone, which is no failure.
        if (!hasExistence(item)) continue;
        if (!clearCachesWithFilePath(item)) return false;
    }
    return true;
}

void ICSandboxHelper::clearMyCachesFromDirectoryPath(const std::string& folder) {
    // Entries that went with their parent folder return false here, which is ignored.
    for (const auto& name : getAllFileNames(folder)) clearCachesWithFilePath(folder + "/" + name);
}

}  // namespace client
