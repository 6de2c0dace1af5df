#pragma once
// The text of a search result with the searched words in red: for each word
// of the reply's "keyword" list, the first place where the text holds the
// word in upper case.  Titles of articles and texts of posts are drawn this
// way, in the system font of 16 points with a line spacing of 6.

#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/AttributedString.h"

namespace client {

class SearchHighlight {
public:
    static constexpr double kFontSize = 16;
    static constexpr double kLineSpacing = 6;

    // Anything but an array of texts highlights nothing; empty words are skipped.
    static kit::AttributedString text(const std::string& text, const kit::Value& keyword);
};

}  // namespace client
