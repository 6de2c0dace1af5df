#pragma once
// Property-list files (XML form) read and written whole.

#include <optional>
#include <string>

#include "kit/foundation/Value.h"

namespace kit::plist {

// The file's top-level value; nothing when it is missing, empty or not a
// property list (XML or binary).
std::optional<Value> readFile(const std::string& path);
// The top-level dictionary, or an empty one for anything else.
Value readDict(const std::string& path);
// Writes atomically (a temporary file renamed over the target).  Fails, and
// leaves the old file alone, when the value holds a null anywhere: property
// lists cannot carry one.
bool writeFile(const std::string& path, const Value& v);

// In-memory forms, for tests and benchmarks.
std::optional<std::string> toXml(const Value& v);
std::optional<Value> fromBytes(const std::string& bytes);

}  // namespace kit::plist
