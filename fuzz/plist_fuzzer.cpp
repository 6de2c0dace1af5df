// Property-list bytes (XML or binary) as a store file holds them: read into
// a Value, written back as XML and read again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzEnvironment.h"
#include "kit/foundation/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::setUp();
    auto value = kit::plist::fromBytes(std::string(fuzzsupport::bytesOf(data, size)));
    if (!value) return 0;
    // What was read is what the stores write back on their next change.
    if (auto xml = kit::plist::toXml(*value)) {
        auto again = kit::plist::fromBytes(*xml);
        fuzzsupport::check(again.has_value(), "written XML reads back");
    }
    return 0;
}
