#include "kit/foundation/DrawnText.h"

#include "kit/foundation/IcuLibrary.h"
#include "kit/foundation/Text.h"

namespace kit {

bool DrawnText::drawsNothing(char32_t c) {
    if (text::isWhiteSpace(c)) return true;
    // Blank glyphs no property marks as ignorable.
    if (c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800) return true;
    const iculib::Functions* icu = iculib::library();
    if (!icu) return false;
    const auto point = static_cast<UChar32>(c);
    // Format characters that stand before a number (U+0600 ...) draw a sign of their own.
    if (icu->u_hasBinaryProperty(point, UCHAR_PREPENDED_CONCATENATION_MARK)) return false;
    return icu->u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
           icu->u_charType(point) == U_FORMAT_CHAR;
}

bool DrawnText::blank(std::string_view text) {
    for (char32_t c : text::codePoints(text)) {
        if (!drawsNothing(c)) return false;
    }
    return true;
}

}  // namespace kit
