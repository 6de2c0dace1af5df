/*
 * Reads whole files and replaces them through a temporary file, so that a reader of the path finds
 * the old content or the new but not a half-written mix. Each write goes to a uniquely named
 * sibling that is then renamed over the target. The first write to a path in a process also clears
 * siblings left by processes that have ended.
 */
#include "kit/foundation/FileIO.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unordered_set>
#include <unistd.h>

#include "kit/foundation/FileBytes.h"

namespace kit::file {

std::optional<std::string> read(const std::string& path) {
    // Read at the size the file gives, not through a stream, whose buffers
    // and growing copies cost several times the bytes read (the demo's start
    // reads some 150 files).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Only a hint: when the size is unknown or given as 0, FileBytes::read still grows its buffer
    // to the end of the data.
    const std::size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? std::size_t(st.st_size) : 0;
    // One below the maximum, because FileBytes::read adds 1 to the limit.
    auto bytes = FileBytes::read(fd, size, std::numeric_limits<std::size_t>::max() - 1);
    ::close(fd);
    if (!bytes) return std::nullopt;
    return std::string(bytes->view());
}

namespace {

bool processIsGone(const std::string& pid) {
    // Anything but one to nine digits counts as not gone, so the file is kept; the length limit
    // also keeps stol from overflowing.
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid.size() > 9) return false;
    // Signal 0 only tests for existence. Other errors, such as lacking permission, mean the
    // process may be there.
    return ::kill(pid_t(std::stol(pid)), 0) != 0 && errno == ESRCH;
}

// "<name>.tmp.<pid>.<n>" left beside `path` by a process that is gone.
void removeStaleTemporaries(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + ".tmp.";
    std::error_code ec;
    std::filesystem::directory_iterator it(target.parent_path().empty() ? "." : target.parent_path(), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const auto dot = rest.find('.');
        // For "812.3" the pid is "812".
        if (dot == std::string::npos || !processIsGone(rest.substr(0, dot))) continue;
        std::error_code removeError;
        std::filesystem::remove(it->path(), removeError);
    }
}

}  // namespace

std::string temporaryPathFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    // Paths already swept in this process; leftovers only come from processes before it.
    static std::mutex sweptLock;
    static std::unordered_set<std::string> swept;
    bool sweep = false;
    {
        std::lock_guard lock(sweptLock);
        sweep = swept.insert(path).second;
    }
    // The directory scan runs outside the lock, so writers of other paths need not wait for it.
    if (sweep) removeStaleTemporaries(path);
    return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

bool writeAtomically(const std::string& path, const std::string& bytes, int mode) {
    const std::string tmp = temporaryPathFor(path);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += std::size_t(n);
    }
    // close comes first in the condition so that the descriptor is released even after a short
    // write.
    const bool written = ::close(fd) == 0 && done == bytes.size();
    if (!written || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool remove(const std::string& path) {
    std::error_code ec;
    return std::filesystem::remove(path, ec);
}

}  // namespace kit::file
