/*
 * Checks that a header name is made of token characters, trims and screens the value, and
 * recognises forbidden names. The two methods share no state and do not call each other: value
 * accepts a well-formed "host", so a caller needs both answers.
 */
#include "kit/web/RequestHeaderRule.h"

#include <algorithm>
#include <array>

#include "kit/foundation/Text.h"

namespace kit {

namespace {

bool headerTokenChar(unsigned char c) {
    if (c >= '0' && c <= '9') return true;
    // Setting bit 0x20 folds upper case onto lower: 'A' (0x41) becomes 'a' (0x61).
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool headerSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::optional<std::string> RequestHeaderRule::value(std::string_view name, std::string_view value) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return headerTokenChar(static_cast<unsigned char>(c)); })) {
        return std::nullopt;
    }
    while (!value.empty() && headerSpace(value.front())) value.remove_prefix(1);
    while (!value.empty() && headerSpace(value.back())) value.remove_suffix(1);
    // The ends are trimmed by now, so a line break found here is inside the value. The length 3
    // keeps the NUL in the set.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return std::nullopt;
    return std::string(value);
}

bool RequestHeaderRule::forbidden(std::string_view name) {
    static constexpr std::array<std::string_view, 21> kNames{
        "accept-charset", "accept-encoding", "access-control-request-headers", "access-control-request-method",
        "connection", "content-length", "cookie", "cookie2", "date", "dnt", "expect", "host", "keep-alive", "origin",
        "referer", "set-cookie", "te", "trailer", "transfer-encoding", "upgrade", "via"};
    const std::string lower = text::toLower(name);
    return std::find(kNames.begin(), kNames.end(), lower) != kNames.end() || text::startsWith(lower, "proxy-") ||
           text::startsWith(lower, "sec-");
}

}  // namespace kit
