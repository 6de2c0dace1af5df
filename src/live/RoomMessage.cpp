/*
 * Builds the string a chat row shows and measures the sender's name within it.
 */
#include "src/live/RoomMessage.h"

#include "kit/foundation/Text.h"

namespace client {

std::string RoomMessage::rowText() const {
    std::string row = hasSender ? sender.name + "：" + text : text;
    if (state == State::Failed) row += kNotSentMark;
    return row;
}

// The colon is not counted: "Tom：hi" gives 3, the colon's own index.
std::size_t RoomMessage::nameEnd() const { return hasSender ? kit::text::utf16Length(sender.name) : 0; }

}  // namespace client
