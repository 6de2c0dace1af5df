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
bool exists(const std::string& path);
bool remove(const std::string& path);

}  // namespace kit::file
