/*
 * Thin wrappers over the kit's JSON reader and writer; JSONData builds on JSONString, so it fails
 * exactly when that does.
 */
#include "src/net/JSONCategories.h"

#include "kit/foundation/Json.h"

namespace client {

std::optional<std::string> JSONCategories::JSONString(const kit::Value& value) {
    auto text = kit::json::write(value, true);
    // An empty text counts as failure, so a returned string holds at least one character.
    if (!text || text->empty()) return std::nullopt;
    return text;
}

std::optional<kit::Bytes> JSONCategories::JSONData(const kit::Value& value) {
    auto text = JSONString(value);
    if (!text) return std::nullopt;
    return kit::Bytes(text->begin(), text->end());
}

std::optional<kit::Value> JSONCategories::JSONValue(std::string_view text) { return kit::json::parse(text); }

}  // namespace client
