/*
 * Wraps the kit's gzip calls and settles empty input beforehand: inflating it succeeds with an
 * empty string, while compressing it logs an error and gives nothing.
 */
#include "src/net/LFCGzipUtillity.h"

#include "kit/foundation/Gzip.h"
#include "kit/foundation/Log.h"

namespace client {

std::optional<std::string> LFCGzipUtillity::uncompressZippedData(std::string_view data) {
    // Without this an empty body would go to inflate as a stream.
    if (data.empty()) return std::string();
    return kit::gzip::inflate(data);
}

std::optional<std::string> LFCGzipUtillity::gzipData(std::string_view data) {
    if (data.empty()) {
        kit::log::printf("%s: Error: Can't compress an empty or nil NSData object", __func__);
        return std::nullopt;
    }
    auto out = kit::gzip::compress(data);
    if (!out) kit::log::printf("%s: Error: compression failed", __func__);
    return out;
}

}  // namespace client
