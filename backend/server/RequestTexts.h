#pragma once
// The one rule for the texts of every request a handler answers, applied
// by the server before the handler runs: each text its registration
// declares is decoded, made its kept form (TextFields::keep) and held to
// its bound, and every other text of the request may hold no character
// that can do harm, written as it is or behind percent escapes, nor be
// longer than kLongestUndeclared bytes.  A declared text with nothing in it
// is then refused, emptied or taken as its declaration says (TextField::Blank).  A route's texts (its query
// parameters and form fields) are held to the same rule by their names, and
// so are the strings inside a field that is a JSON document.  A handler or
// route added later is held by it without a line of its own.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/server/TextField.h"
#include "kit/foundation/Value.h"

namespace backend {

class RequestTexts {
public:
    static constexpr std::size_t kLongestUndeclared = 4096;

    // Puts each declared text of data in the form that is kept; the refusal
    // when a text of data may not be kept, or a declared text is there as
    // another kind than a string, or a declared address list as another kind
    // than a list of strings ("<name>格式错误").
    static std::optional<std::string> keep(kit::Value& data, const TextRules& rules);
    // The same for the named fields of a route's request (query or form):
    // names as undeclared texts, values as their declarations say.
    static std::optional<std::string> keep(std::vector<std::pair<std::string, std::string>>& named,
                                           const std::vector<TextField>& fields);
    // The refusal of a text no registration declares, named `name`, when it
    // may not be kept.
    static std::optional<std::string> undeclared(const std::string& text, const std::string& name);
    // Whether text is UTF-8 throughout.
    static bool wellFormed(std::string_view text);
    // The reply of a refusal under rules.
    static kit::Value refused(const TextRules& rules, const std::string& message);
};

}  // namespace backend
