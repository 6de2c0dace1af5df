#pragma once
// JSON text and bytes of any value, and the value of a JSON text.

#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Value.h"

namespace client {

class JSONCategories {
public:
    // Pretty-printed UTF-8 JSON; nothing when the value cannot be written.
    static std::optional<std::string> JSONString(const kit::Value& value);
    static std::optional<kit::Bytes> JSONData(const kit::Value& value);
    // Nothing when the text is not JSON.
    static std::optional<kit::Value> JSONValue(std::string_view text);
};

}  // namespace client
