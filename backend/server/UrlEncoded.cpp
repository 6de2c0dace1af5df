#include "backend/server/UrlEncoded.h"

#include <algorithm>

#include "kit/foundation/Text.h"

namespace backend {

FormPairs parseUrlEncoded(std::string_view text) {
    FormPairs out;
    for (const auto& item : kit::text::split(text, "&")) {
        if (item.empty()) continue;
        auto eq = item.find('=');
        std::string key = item.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        std::replace(key.begin(), key.end(), '+', ' ');
        std::replace(value.begin(), value.end(), '+', ' ');
        out.emplace_back(kit::text::urlDecode(key), kit::text::urlDecode(value));
    }
    return out;
}

}  // namespace backend
