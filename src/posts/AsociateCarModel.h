#pragma once
// A car mentioned in the text of a post or a floor: the series (carType 1)
// or model and where the mention stands in the text, in UTF-16 units,
// starting with one marker character before the car's name.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/TextRange.h"

namespace client {

class AsociateCarModel {
public:
    AsociateCarModel() = default;
    // An entry of "postRefCars"; topicLength shifts the start past a topic
    // opening in front of the words the server counted from.
    static AsociateCarModel initWithData(const kit::Value& data, std::int64_t topicLength);

    kit::Value dataDic;
    std::string carName;
    std::int64_t carType = 0;
    std::int64_t carID = 0;
    kit::TextRange range;
    // Whether the range lies inside a text of that many UTF-16 units, has a
    // length and did not come from a negative start.
    bool fitsText(std::size_t textLength) const;
    // The name the mention shows: the text after the marker character.
    std::string nameIn(const std::string& text) const;

private:
    bool validStart_ = true;
};

}  // namespace client
