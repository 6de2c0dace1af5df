#pragma once
// The texts a handler takes from its requests, as its registration declares
// them: where each sits in "data", how refusals name it, whether it has
// lines, its bound and how the client wrote it.  The server puts every
// declared text in the form that is kept before the handler sees it
// (RequestTexts.h), so the handler reads the text itself, never its escapes.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/foundation/WrittenText.h"

namespace backend {

struct TextField {
    enum class Written {
        AsIs,         // the JSON string is the text
        Escaped,      // percent escapes of UTF-8
        Backslashed,  // percent escapes of a text whose characters may stand behind a backslash
    };
    // Keys of nested dictionaries joined by ".": "comments.contents".
    std::string path;
    // How refusals name it: "评论".
    std::string name;
    kit::WrittenText::Lines lines = kit::WrittenText::Lines::Many;
    // The most UTF-16 code units kept, as the client counts a text's length.
    std::size_t longest = 0;
    Written written = Written::AsIs;
    // The refusal of a longer text; "<name>太长了" when empty.
    std::string tooLong = {};
    // The refusal of escapes that are not UTF-8; the first byte named when empty.
    std::string unreadable = {};
};

struct TextRules {
    std::vector<TextField> fields;
    // The reply a refusal is answered with; {"result" status 1, "status" 0,
    // "message"} when there is none.
    std::function<kit::Value(const std::string& message)> refuse = {};
};

}  // namespace backend
