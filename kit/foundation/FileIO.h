#pragma once
// Whole-file reads and atomic writes.

#include <optional>
#include <string>

namespace kit::file {

std::optional<std::string> read(const std::string& path);
// Writes a temporary file beside the target, then renames it over the target,
// so a reader sees the old content or the new, never a part.  mode: the
// permissions of a new file (0600 for one only this user may read).
bool writeAtomically(const std::string& path, const std::string& bytes, int mode = 0644);
// The temporary name an atomic write of `path` goes through: "<path>.tmp.<pid>.<n>".
// Also removes, once per path and process, what writes of `path` by
// processes that are gone left behind when they were stopped mid-write.
std::string temporaryPathFor(const std::string& path);
bool exists(const std::string& path);
bool remove(const std::string& path);

}  // namespace kit::file
