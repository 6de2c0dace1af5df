// A reply text as the transport hands it to the parser once inflated: the
// JSON parser reached directly, without having to get through zlib first.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzEnvironment.h"
#include "fuzz/ReplyChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::setUp();
    fuzzsupport::checkReplyText(fuzzsupport::bytesOf(data, size));
    fuzzsupport::settle();
    return 0;
}
