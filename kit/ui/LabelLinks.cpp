// The tappable ranges of a label: highlights with an action, and the links
// of its attributed text, which go to the link delegate.

#include "kit/ui/Label.h"

namespace kit {

void Label::addHighlight(TextRange range, std::function<void()> action) {
    highlights_.push_back({range, std::move(action)});
}

bool Label::tapCharacter(std::size_t offset) {
    if (!userInteractionEnabled) return false;
    for (auto it = highlights_.rbegin(); it != highlights_.rend(); ++it) {
        if (offset >= it->range.location && offset < it->range.end() && it->action) {
            auto action = it->action;  // the action may set new text
            action();
            return true;
        }
    }
    if (!hasAttributedText() || offset >= attributed_.length()) return false;
    const auto link = attributed_.attributesAt(offset).link;
    if (!link) return false;
    auto delegate = linkDelegate.lock();
    if (!delegate) return false;
    // The link's whole stretch of characters, as the delegate is told.
    std::size_t from = 0, blockStart = 0, blockEnd = 0;
    bool inBlock = false, found = false;
    for (const auto& run : attributed_.runs()) {
        const std::size_t n = AttributedString(run.text).length();
        if (run.attributes.link == link) {
            if (!inBlock) blockStart = from;
            inBlock = true;
            blockEnd = from + n;
            found = found || (offset >= from && offset < from + n);
        } else {
            if (found) break;
            inBlock = false;
        }
        from += n;
    }
    const TextRange range{blockStart, blockEnd - blockStart};
    delegate->labelDidSelectLink(*this, *link, range);
    return true;
}

}  // namespace kit
