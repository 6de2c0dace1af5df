/*
 * Counts open brackets in one pass, without recursion or allocation, and hands the text to the
 * parser only when the count stayed within the bound.
 */
#include "backend/server/LimitedJson.h"

#include "kit/foundation/Json.h"

namespace backend {

bool jsonDepthWithin(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // An escape covers just the next byte: in "a\"[" the quote does not end the string, so
            // the bracket stays uncounted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                // With maxDepth 2, "[[[" fails at its third bracket, the rest unread; with 0 only
                // text without arrays or objects passes.
                if (++depth > maxDepth) return false;
                break;
            case ']':
            case '}':
                // Unbalanced closers make the text invalid; the parser says so.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return true;
}

std::optional<kit::Value> parseLimitedJson(std::string_view text, std::size_t maxDepth) {
    if (!jsonDepthWithin(text, maxDepth)) return std::nullopt;
    return kit::json::parse(text);
}

}  // namespace backend
