// A reply body as the transport receives it: inflated (gzip or zlib), then
// parsed and cleaned.  Inflated bytes also go back through compression.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzEnvironment.h"
#include "fuzz/ReplyChecks.h"
#include "src/net/LFCGzipUtillity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::setUp();
    const auto body = fuzzsupport::bytesOf(data, size);
    auto inflated = client::LFCGzipUtillity::uncompressZippedData(body);
    if (!inflated) return 0;
    if (!inflated->empty()) {
        auto zipped = client::LFCGzipUtillity::gzipData(*inflated);
        fuzzsupport::check(zipped.has_value(), "inflated bytes compress");
        auto back = client::LFCGzipUtillity::uncompressZippedData(*zipped);
        fuzzsupport::check(back && *back == *inflated, "compressed bytes inflate to themselves");
    }
    fuzzsupport::checkReplyText(*inflated);
    fuzzsupport::settle();
    return 0;
}
