#pragma once
// Property-list files (XML form) read and written whole.  Reads of a file
// that has not changed since it was last read or written here are served
// from memory (see PlistCache).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Value.h"

namespace kit::plist {

// Deeper nesting makes a whole file unreadable; the writer refuses it too.
constexpr std::size_t kMaxDepth = 512;
// Larger files read as unreadable.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// The file's top-level value; nothing when it is missing, empty or not a
// property list (XML or binary).
std::optional<Value> readFile(const std::string& path);
// The same without a copy; null when readFile would give nothing.
std::shared_ptr<const Value> readShared(const std::string& path);
// The top-level dictionary, or an empty one for anything else.
Value readDict(const std::string& path);
// Writes atomically (a temporary file renamed over the target).  Fails, and
// leaves the old file alone, when the value holds a null or a date outside
// years 1 to 9999 anywhere, or nests deeper than kMaxDepth.
bool writeFile(const std::string& path, const Value& v);
bool writeFile(const std::string& path, Value&& v);
// Reads the file, lets `change` alter its value in place and writes it back,
// without copying the cached value.  Nothing is written, and false returned,
// when the file is unreadable or `change` returns false.
bool updateFile(const std::string& path, const std::function<bool(Value&)>& change);
// For a writer about to change a kept file: the file's value when it is
// readable and of `fresh`'s type, `fresh` when the file is there but is not
// that, and nothing when there is no file.  A file that cannot be read so
// is first moved aside under a name of its own (PATH.unreadable, then
// PATH.unreadable-2, ...) and logged, so that the change goes on in a fresh
// file instead of being refused for ever, and the old bytes stay for
// whoever can still read them.  An empty file holds nothing to keep.
std::optional<Value> readForChange(const std::string& path, Value fresh);
// Forgets every file read or written so far.
void clearCache();

// In-memory forms, for tests and benchmarks.
std::optional<std::string> toXml(const Value& v);
// XML or binary; the entry point for fuzzing.
std::optional<Value> fromBytes(std::string_view bytes);
std::optional<Value> fromBytes(const std::uint8_t* data, std::size_t size);

}  // namespace kit::plist
