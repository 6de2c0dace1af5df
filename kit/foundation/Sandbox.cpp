/*
 * Keeps one home path in the current environment's state and builds every folder path from it at
 * the moment of the call, so a string obtained before setHome() still names the old home.
 */
#include "kit/foundation/Sandbox.h"

#include <filesystem>
#include <mutex>

#include "kit/foundation/Environment.h"

namespace kit {

namespace {
struct SandboxState {
    std::mutex mu;
    std::string home;
};
SandboxState& state() { return Environment::current().get<SandboxState>(); }
}  // namespace

void Sandbox::setHome(const std::string& path) {
    // With ec passed in, create_directories does not throw on a file system error, and a folder
    // that already exists is no error.
    std::error_code ec;
    for (const char* sub : {"Documents", "Library/Caches", "Library/Preferences", "tmp"}) {
        std::filesystem::create_directories(std::filesystem::path(path) / sub, ec);
    }
    // The home changes only after the folders have been tried, and the lock is not held during
    // disk work.
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    s.home = path;
}

const std::string& Sandbox::home() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    return s.home;
}

std::string Sandbox::documents() { return home() + "/Documents"; }
std::string Sandbox::library() { return home() + "/Library"; }
std::string Sandbox::caches() { return home() + "/Library/Caches"; }
std::string Sandbox::preferences() { return home() + "/Library/Preferences"; }
std::string Sandbox::tmp() { return home() + "/tmp"; }
std::string Sandbox::applications() { return home() + "/Applications"; }
std::string Sandbox::documentPath(const std::string& name) { return documents() + "/" + name; }

}  // namespace kit
