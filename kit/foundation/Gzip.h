#pragma once
// Inflate of gzip or zlib streams (libdeflate), gzip compression (zlib).

#include <optional>
#include <string>
#include <string_view>

#include <cstddef>

namespace kit::gzip {

// No reply or file the platform inflates comes near this; a stream that
// would (a compression bomb) is refused rather than allowed to take memory.
constexpr std::size_t kMaxInflated = std::size_t(64) << 20;

// Inflates a gzip or zlib stream (detected by header).  The input itself
// when empty; nothing for data that is neither, a cut-short stream, or one
// that inflates past maxBytes.
std::optional<std::string> inflate(std::string_view bytes, std::size_t maxBytes = kMaxInflated);
// zlib's own choice between speed and size.
constexpr int kDefaultLevel = -1;

// Compresses into the gzip format; nothing for empty input.  level: 1 (the
// fastest) to 9 (the smallest); every level inflates to the same bytes.
std::optional<std::string> compress(std::string_view bytes, int level = kDefaultLevel);
// Compresses into the zlib format (tests of both wrappers).
std::optional<std::string> compressZlib(std::string_view bytes);

}  // namespace kit::gzip
