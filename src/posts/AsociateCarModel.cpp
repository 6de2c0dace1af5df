/*
 * Turns a server entry for a car mention into a range in the text, tests that range against a
 * text's length and cuts the car's name out of it.
 */
#include "src/posts/AsociateCarModel.h"

#include "kit/foundation/Text.h"

namespace client {

AsociateCarModel AsociateCarModel::initWithData(const kit::Value& data, std::int64_t topicLength) {
    AsociateCarModel m;
    m.carID = data["cid"].integerValue();
    m.carType = data["type"].integerValue();
    const std::int64_t start = data["cstart"].integerValue() + topicLength;
    const std::int64_t length = data["clength"].integerValue();
    // A negative start or length stands nowhere in any text.
    m.validStart_ = start >= 0 && length >= 0;
    m.range = {m.validStart_ ? std::size_t(start) : 0, m.validStart_ ? std::size_t(length) : 0};
    return m;
}

bool AsociateCarModel::fitsText(std::size_t textLength) const {
    // Subtracting, once location is known not to exceed textLength, avoids the overflow that
    // location + length could have. Location 3 with length 5 needs at least 8 units.
    return validStart_ && range.length > 0 && range.location <= textLength &&
           range.length <= textLength - range.location;
}

std::string AsociateCarModel::nameIn(const std::string& text) const {
    if (range.length < 1) return "";
    return kit::text::utf16Substring(text, range.location + 1, range.length - 1);
}

}  // namespace client
