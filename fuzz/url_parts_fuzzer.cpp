// Addresses as pages hand them to URL (outside input: whatever a page's
// script builds), read by UrlParts against a base: whatever the bytes, an
// address read is written back as one that reads the same, its parts
// written again are the address, and its origin is that of its scheme and host.
//
// Input: a base and an address, split at the first newline.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kit/net/UrlParts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto cut = text.find('\n');
    const std::string base(cut == std::string_view::npos ? std::string_view() : text.substr(0, cut));
    const std::string address(cut == std::string_view::npos ? text : text.substr(cut + 1));
    for (const std::string& from : {std::string(), base}) {
        auto parts = kit::UrlParts::parse(address, from);
        if (!parts) continue;
        const std::string href = parts->href();
        auto again = kit::UrlParts::parse(href);
        if (!again || again->href() != href) std::abort();
        if (!parts->opaque && (parts->host.empty() || parts->path.empty() || parts->path[0] != '/')) std::abort();
        if (parts->origin() != "null" && parts->origin() != parts->scheme + "://" + parts->host + (parts->port.empty() ? "" : ":" + parts->port))
            std::abort();
    }
    return 0;
}
