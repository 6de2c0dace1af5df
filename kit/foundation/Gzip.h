#pragma once
// zlib: inflate of gzip or zlib streams, gzip compression.

#include <optional>
#include <string>
#include <string_view>

namespace kit::gzip {

// Inflates a gzip or zlib stream (detected by header).  The input itself
// when empty; nothing for data that is neither, or a cut-short stream.
std::optional<std::string> inflate(std::string_view bytes);
// Compresses into the gzip format; nothing for empty input.
std::optional<std::string> compress(std::string_view bytes);
// Compresses into the zlib format (tests of both wrappers).
std::optional<std::string> compressZlib(std::string_view bytes);

}  // namespace kit::gzip
