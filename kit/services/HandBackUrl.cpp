/*
 * Splits a hand-back address into scheme, action and decoded query pairs, and joins them again.
 * The pairs stay in a list, so their order and repeated names are kept.
 */
#include "kit/services/HandBackUrl.h"

#include "kit/foundation/Text.h"

namespace kit {

std::optional<HandBackUrl> HandBackUrl::parse(const std::string& url) {
    const auto sep = url.find("://");
    if (sep == std::string::npos || sep == 0) return std::nullopt;
    HandBackUrl u;
    u.scheme = text::toLower(url.substr(0, sep));
    std::string rest = url.substr(sep + 3);
    const auto q = rest.find('?');
    // Without a '?' the length is npos, which takes the whole rest.
    u.action = rest.substr(0, q);
    if (q != std::string::npos) {
        for (const std::string& item : text::split(rest.substr(q + 1), "&")) {
            if (item.empty()) continue;
            const auto eq = item.find('=');
            std::string name = text::urlDecode(item.substr(0, eq));
            // Decoding follows the split, so an encoded '&' or '=' stays inside its value. "a=b=c"
            // gives a and "b=c"; a bare name gets an empty value.
            std::string val = eq == std::string::npos ? std::string() : text::urlDecode(item.substr(eq + 1));
            u.query.emplace_back(std::move(name), std::move(val));
        }
    }
    return u;
}

std::string HandBackUrl::toString() const {
    std::string s = scheme + "://" + action;
    char sep = '?';
    for (const auto& [name, val] : query) {
        s += sep + text::urlEncode(name) + "=" + text::urlEncode(val);
        sep = '&';
    }
    return s;
}

std::optional<std::string> HandBackUrl::value(const std::string& name) const {
    for (const auto& [n, v] : query) {
        if (n == name) return v;
    }
    return std::nullopt;
}

}  // namespace kit
