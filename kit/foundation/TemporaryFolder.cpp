#include "kit/foundation/TemporaryFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

namespace kit {

namespace {

std::string temporaryFolderRoot() {
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : root.string();
}

// The temporary folders this process has already swept.
std::mutex& temporaryFoldersSweptMutex() {
    static std::mutex m;
    return m;
}
std::set<std::string>& temporaryFoldersSwept() {
    static std::set<std::string> roots;
    return roots;
}

// Whether the run that made `folder` is gone: its lock file is there and
// nobody holds its lock.  The lock is then this caller's until `fd` closes.
bool temporaryFolderOwnerGone(const std::filesystem::path& folder, int& fd) {
    fd = ::open((folder / TemporaryFolder::kLockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    ::close(fd);
    fd = -1;
    return false;
}

}  // namespace

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
    const std::string root = temporaryFolderRoot();
    {
        std::lock_guard<std::mutex> lock(temporaryFoldersSweptMutex());
        if (temporaryFoldersSwept().insert(root).second) removeLeftovers();
    }
    std::string pattern = (std::filesystem::path(root) / (std::string(prefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return;
    // The lock is taken on a file of another name and then renamed into
    // place, so a sweep never finds the lock file unheld while its run lives.
    const std::string taking = pattern + "/" + kLockName + ".taking";
    lock_ = ::open(taking.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0 ||
        ::rename(taking.c_str(), (pattern + "/" + kLockName).c_str()) != 0) {
        if (lock_ >= 0) ::close(lock_);
        lock_ = -1;
        std::error_code ec;
        std::filesystem::remove_all(pattern, ec);
        return;
    }
    path_ = std::move(pattern);
}

TemporaryFolder::~TemporaryFolder() {
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    if (lock_ >= 0) ::close(lock_);
}

std::size_t TemporaryFolder::removeLeftovers() {
    std::size_t removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(temporaryFolderRoot(), ec)) {
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
        int fd = -1;
        if (!temporaryFolderOwnerGone(entry.path(), fd)) continue;
        std::error_code removeEc;
        std::filesystem::remove_all(entry.path(), removeEc);
        ::close(fd);
        if (!removeEc) ++removed;
    }
    return removed;
}

}  // namespace kit
