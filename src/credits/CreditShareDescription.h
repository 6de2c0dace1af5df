#pragma once
// A mall page's share description, the "content" of its "duiba-share-url"
// element: address, thumbnail, title and subtitle separated by "|".

#include <optional>
#include <string>
#include <string_view>

namespace client {

struct CreditShareDescription {
    std::string url;
    std::string thumbnail;
    std::string title;
    std::string subtitle;

    // The four pieces; nullopt for any other count (an empty text included).
    // Counting stops at the fifth piece, so a text of thousands costs no more.
    static std::optional<CreditShareDescription> parse(std::string_view text);
};

}  // namespace client
