#include "backend/server/handlers/TextFields.h"

#include "kit/foundation/Text.h"

namespace backend {

bool TextFields::acceptable(std::string_view text, Lines lines) {
    for (char32_t c : kit::text::codePoints(text)) {
        if (c == 0xFFFD) return false;
        if (isControl(c) && !(c == '\n' && lines == Lines::Many)) return false;
    }
    return true;
}

}  // namespace backend
