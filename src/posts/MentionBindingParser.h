#pragma once
// Turns every "@name" run of a rich text (an at sign and what follows it up
// to a space or colon) into one bound, blue token, leaving the last
// character of the run outside it.  Tokens already bound are left alone.

#include <string>

#include "kit/ui/AttributedString.h"
#include "kit/ui/TextRange.h"

namespace client {

class MentionBindingParser {
public:
    MentionBindingParser() = default;
    // Whether anything was bound; the selection is left as it is.
    bool parseText(kit::AttributedString& text, kit::TextRange* selectedRange) const;

    const std::string regex = "@[^ :]+";
};

}  // namespace client
