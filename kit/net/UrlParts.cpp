/*
 * Takes an address apart and writes it out again. parse() first encodes the input with prepared();
 * an address without a host is then split by hand in withoutHost(), while the others go through
 * one CURLU handle that is given the base first and the input second. The parts are read back with
 * part() and brought to one form, on which href() and origin() build.
 */
#include "kit/net/UrlParts.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "kit/foundation/Text.h"

namespace kit {

namespace {

struct UrlHandleFree {
    void operator()(CURLU* h) const { curl_url_cleanup(h); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleFree>;

// Browsers drop the white space around an address and the tabs and line
// breaks inside it, and send the rest of what a URL may not hold encoded.
std::string prepared(const std::string& address) {
    std::string out;
    const std::string trimmed = text::trim(address);
    for (unsigned char c : trimmed) {
        if (c == '\t' || c == '\n' || c == '\r') continue;
        // Works byte by byte, so a UTF-8 character becomes several escapes: "é" gives "%C3%A9", an
        // inner space "%20". A '%' is not in the list, so escapes already present are not encoded
        // twice.
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`' || c == '{' || c == '}') {
            static const char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// curl allocates the string, so it is copied and then released with curl_free. An absent part
// gives nullopt, which the callers turn into a default with value_or.
std::optional<std::string> part(CURLU* h, CURLUPart which) {
    char* got = nullptr;
    if (curl_url_get(h, which, &got, 0) != CURLUE_OK || !got) return std::nullopt;
    std::string value(got);
    curl_free(got);
    return value;
}

// nullptr means no default port is known; origin() relies on that to answer "null".
const char* defaultPort(const std::string& scheme) {
    if (scheme == "http" || scheme == "ws") return "80";
    if (scheme == "https" || scheme == "wss") return "443";
    if (scheme == "ftp") return "21";
    return nullptr;
}

// A scheme followed by something other than "//": an address with no host.
std::optional<UrlParts> withoutHost(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(address[0]))) return std::nullopt;
    // Any other character before the colon means it does not end a scheme: "a/b:c" stops at the
    // '/' and is left to be read as a relative address.
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = address[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    if (address.compare(colon + 1, 2, "//") == 0) return std::nullopt;
    UrlParts parts;
    parts.opaque = true;
    parts.scheme = text::toLower(address.substr(0, colon));
    std::string rest = address.substr(colon + 1);
    // The fragment is cut off before the query, because a '?' after the '#' belongs to the
    // fragment: "a:b#c?d" gives the path "b", the fragment "#c?d" and no query.
    if (auto hash = rest.find('#'); hash != std::string::npos) {
        parts.fragment = rest.substr(hash);
        rest.resize(hash);
    }
    if (auto query = rest.find('?'); query != std::string::npos) {
        parts.query = rest.substr(query);
        rest.resize(query);
    }
    parts.path = rest;
    if (parts.fragment == "#") parts.fragment.clear();
    if (parts.query == "?") parts.query.clear();
    return parts;
}

}  // namespace

std::optional<UrlParts> UrlParts::parse(const std::string& address, const std::string& base) {
    const std::string input = prepared(address);
    const unsigned flags = CURLU_NON_SUPPORT_SCHEME;
    UrlHandle h(curl_url());
    if (!h) return std::nullopt;
    if (!base.empty()) {
        // The base is parsed without a base of its own, so it has to be a complete address.
        auto from = parse(base);
        if (!from) return std::nullopt;
        if (from->opaque) {
            // Only a fragment resolves against an address with no host.
            if (input.empty() || input[0] != '#') return withoutHost(input);
            UrlParts same = *from;
            same.fragment = input.size() > 1 ? input : "";
            return same;
        }
        if (input.empty() || input[0] == '#') {
            // A fragment alone (or nothing) keeps the base and its query.
            UrlParts same = *from;
            same.fragment = input.size() > 1 ? input : "";
            return same;
        }
        if (curl_url_set(h.get(), CURLUPART_URL, from->href().c_str(), flags) != CURLUE_OK) return std::nullopt;
    } else if (input.find("://") == std::string::npos) {
        return withoutHost(input);
    }
    // A scheme not followed by "//" has no host, wherever "://" comes later.
    if (auto own = withoutHost(input)) return own;
    if (curl_url_set(h.get(), CURLUPART_URL, input.c_str(), flags) != CURLUE_OK) return std::nullopt;
    UrlParts parts;
    parts.scheme = text::toLower(part(h.get(), CURLUPART_SCHEME).value_or(""));
    parts.host = text::toLower(part(h.get(), CURLUPART_HOST).value_or(""));
    if (parts.scheme.empty() || parts.host.empty()) return std::nullopt;
    parts.username = part(h.get(), CURLUPART_USER).value_or("");
    parts.password = part(h.get(), CURLUPART_PASSWORD).value_or("");
    parts.port = part(h.get(), CURLUPART_PORT).value_or("");
    if (const char* own = defaultPort(parts.scheme); own && parts.port == own) parts.port.clear();
    parts.path = part(h.get(), CURLUPART_PATH).value_or("/");
    if (parts.path.empty()) parts.path = "/";
    const std::string query = part(h.get(), CURLUPART_QUERY).value_or("");
    parts.query = query.empty() ? "" : "?" + query;
    const std::string fragment = part(h.get(), CURLUPART_FRAGMENT).value_or("");
    parts.fragment = fragment.empty() ? "" : "#" + fragment;
    return parts;
}

std::string UrlParts::href() const {
    if (opaque) return scheme + ":" + path + query + fragment;
    std::string out = scheme + "://";
    if (!username.empty() || !password.empty()) out += username + (password.empty() ? "" : ":" + password) + "@";
    out += host;
    if (!port.empty()) out += ":" + port;
    // The query and fragment carry their own '?' and '#', so an empty one leaves no stray mark.
    return out + path + query + fragment;
}

std::string UrlParts::origin() const {
    if (opaque || !defaultPort(scheme)) return "null";
    return scheme + "://" + host + (port.empty() ? "" : ":" + port);
}

}  // namespace kit
