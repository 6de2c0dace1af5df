#pragma once
// gzip and zlib bodies: every reply of the back end is inflated here before
// it is parsed.

#include <optional>
#include <string>
#include <string_view>

namespace client {

class LFCGzipUtillity {
public:
    // The inflated bytes of a gzip or zlib stream; the input itself when it
    // is empty; nothing for anything else (plain text, a cut-short stream).
    static std::optional<std::string> uncompressZippedData(std::string_view data);
    // The bytes compressed in the gzip format; nothing for empty input or on failure.
    static std::optional<std::string> gzipData(std::string_view data);
};

}  // namespace client
