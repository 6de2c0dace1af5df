// Chat-room packets as they arrive from the broker: room messages (the JSON
// envelope) and presences (the rooms a member is in).  Whatever is read
// back must survive being written and read again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kit/services/ChatEnvelope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto e = kit::chat::decodeEnvelope(bytes)) {
        auto again = kit::chat::decodeEnvelope(kit::chat::encodeEnvelope(*e));
        if (!again || again->text != e->text || again->extra != e->extra || again->senderName != e->senderName) {
            std::abort();
        }
    }
    if (auto rooms = kit::chat::decodePresence(bytes)) {
        if (rooms->size() > kit::chat::kMaxRoomsPerPresence) std::abort();
    }
    return 0;
}
