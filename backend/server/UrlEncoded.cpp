/*
 * Form text is walked item by item in one shared loop that serves both the parser and the counter,
 * so a count agrees with the pairs parsing would build. Splitting comes first and decoding last,
 * on a name or a value alone.
 */
#include "backend/server/UrlEncoded.h"

#include <algorithm>

#include "kit/foundation/Text.h"

namespace backend {

namespace {

std::string decoded(std::string_view part) {
    std::string s(part);
    // Done before the escapes are decoded, so an escaped plus survives: "a+b%2Bc" becomes "a b+c".
    std::replace(s.begin(), s.end(), '+', ' ');
    return kit::text::urlDecode(s);
}

// Calls fn for each non-empty "&"-separated item, in order.
template <typename Fn>
void forEachItem(std::string_view text, Fn&& fn) {
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        const std::string_view item = text.substr(0, amp);
        if (!item.empty()) fn(item);
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
}

}  // namespace

FormPairs parseUrlEncoded(std::string_view text) {
    FormPairs out;
    forEachItem(text, [&](std::string_view item) {
        // The first "=" splits the item: "a=b=c" is "a" with "b=c".
        const std::size_t eq = item.find('=');
        out.emplace_back(decoded(item.substr(0, eq)),
                         eq == std::string_view::npos ? std::string() : decoded(item.substr(eq + 1)));
    });
    return out;
}

std::size_t urlEncodedFieldCount(std::string_view text) {
    std::size_t n = 0;
    forEachItem(text, [&](std::string_view) { ++n; });
    return n;
}

}  // namespace backend
