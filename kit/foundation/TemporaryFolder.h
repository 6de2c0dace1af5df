#pragma once
// A folder of one run below the temporary folder ($TMPDIR, else /tmp),
// "<prefix>XXXXXX", removed with what it holds when the object goes.  While
// it lives, the process holds a lock on a file in it (kLockName); the
// kernel lets go of the lock when the process ends, however it ends, so a
// run killed by a signal leaves folders whose locks nobody holds.  The
// first folder a process makes below a temporary folder removes those first:
// every leftover of a run that is gone, whatever its prefix and whichever
// program made it (the demo, the stand-in, the fuzz targets, the tests),
// never the folder of a run that still lives.

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

class TemporaryFolder {
public:
    // The file inside each folder whose lock tells that its run lives.
    static constexpr const char* kLockName = ".vantrel-run-lock";

    // Makes the folder; path() is empty when it could not be made.
    explicit TemporaryFolder(std::string_view prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }

    // Removes, below the temporary folder, every folder of this user whose
    // lock file no process holds; returns how many.  Folders without a lock
    // file (one being made, or made by an older build) are left alone.
    static std::size_t removeLeftovers();

private:
    std::string path_;
    int lock_ = -1;
};

}  // namespace kit
