/*
 * Searches the text for mentions and binds them in place, telling the caller whether any attribute
 * was added.
 */
#include "src/posts/MentionBindingParser.h"

#include "kit/foundation/Regex.h"

namespace client {

bool MentionBindingParser::parseText(kit::AttributedString& text, kit::TextRange* /*selectedRange*/) const {
    bool changed = false;
    for (const kit::regex::Match& match : kit::regex::findRanges(regex, text.string())) {
        if (match.length == 0) continue;
        if (text.attributesAt(match.location).binding) continue;
        kit::TextAttributes bound;
        bound.binding = kit::TextBinding{true};
        bound.color = kit::Color::rgb(0, 132, 255);
        // The pattern needs a character after the at sign, so a match has at least two and this
        // range is never empty.
        text.addAttributes({match.location, match.length - 1}, bound);
        changed = true;
    }
    return changed;
}

}  // namespace client
