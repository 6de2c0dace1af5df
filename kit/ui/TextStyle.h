#pragma once
// How text sits in its box: alignment and what happens at the end of a line.

#include "kit/ui/TextMetrics.h"

namespace kit {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

enum class LineBreakMode {
    ByWordWrapping, ByCharWrapping, ByClipping, ByTruncatingHead, ByTruncatingTail, ByTruncatingMiddle
};

// Truncating modes wrap by words and cut the last line.
inline TextMetrics::Wrap wrapFor(LineBreakMode m) {
    return m == LineBreakMode::ByCharWrapping ? TextMetrics::Wrap::Character : TextMetrics::Wrap::Word;
}

}  // namespace kit
