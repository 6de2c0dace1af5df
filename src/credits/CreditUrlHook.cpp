/*
 * Sorts an address by its text alone into login link, navigation word or plain load. inspect tries
 * the login link first and returns at once, then looks for the words; the auto-login flag is set
 * beside any of these and cancels nothing. isWebAddress is a separate test for opening new pages.
 */
#include "src/credits/CreditUrlHook.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string_view>

#include "kit/foundation/Text.h"

namespace client {

namespace {

// tolower is undefined for negative values other than EOF, hence the unsigned cast.
char lowerAscii(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// "objc" "://" "duiba/login", the piece after the scheme ending at the next "://".
bool isLoginLink(std::string_view url) {
    constexpr std::string_view kSeparator = "://";
    const auto first = url.find(kSeparator);
    if (first == std::string_view::npos || url.substr(0, first) != "objc") return false;
    std::string_view rest = url.substr(first + kSeparator.size());
    rest = rest.substr(0, rest.find(kSeparator));
    constexpr std::string_view kPrefix = "duiba/";
    if (rest.substr(0, kPrefix.size()) != kPrefix) return false;
    // Exactly two pieces at "/": "duiba" and "login".
    return rest.substr(kPrefix.size()) == "login";
}

}  // namespace

CreditUrlHook::Decision CreditUrlHook::inspect(std::string_view url) {
    Decision d;
    d.autoLogin = kit::text::findIgnoringCase(url, "autologin/autologin") != std::string_view::npos;
    if (isLoginLink(url)) {
        d.loginLink = true;
        return d;
    }
    for (std::string_view word : kWords) {
        const auto at = url.find(word);
        if (at == std::string_view::npos) continue;
        d.word = std::string(word);
        d.changedUrl.reserve(url.size());
        d.changedUrl.append(url.substr(0, at)).append("none").append(url.substr(at + word.size()));
        break;
    }
    return d;
}

bool CreditUrlHook::isWebAddress(std::string_view url) {
    const auto colon = url.find("://");
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), lowerAscii);
    return scheme == "http" || scheme == "https";
}

}  // namespace client
