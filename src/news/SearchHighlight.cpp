#include "src/news/SearchHighlight.h"

#include "kit/foundation/Text.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextRange.h"

namespace client {

kit::AttributedString SearchHighlight::text(const std::string& text, const kit::Value& keyword) {
    kit::TextAttributes plain;
    plain.font = kit::Font::system(kFontSize);
    kit::AttributedString out(text, plain);
    out.lineSpacing = kLineSpacing;
    if (!keyword.isArray()) return out;
    kit::TextAttributes red;
    red.color = kit::Color::red();
    for (const kit::Value& word : keyword.arr()) {
        if (!word.isString() || word.str().empty()) continue;
        // Looked up in the text itself, so the range is measured on the text
        // whatever upper-casing does to the word's length.
        const std::string upper = kit::text::toUpper(word.str());
        const std::size_t at = text.find(upper);
        if (at == std::string::npos) continue;
        const std::size_t from = kit::text::utf16Length(std::string_view(text).substr(0, at));
        out.addAttributes({from, kit::text::utf16Length(upper)}, red);
    }
    return out;
}

}  // namespace client
