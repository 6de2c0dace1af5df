#pragma once
// The address another app opens to return to this one:
// "<scheme>://<action>?<name>=<value>&...", values percent-encoded.  Shared
// by the WeChat and QQ interfaces, which build and read their own.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit {

struct HandBackUrl {
    std::string scheme;
    std::string action;
    std::vector<std::pair<std::string, std::string>> query;  // decoded

    // Nothing when the text has no "scheme://".
    static std::optional<HandBackUrl> parse(const std::string& url);
    std::string toString() const;
    // First value under the name, or nothing.
    std::optional<std::string> value(const std::string& name) const;
};

}  // namespace kit
