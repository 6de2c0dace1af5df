/*
 * Splits an http or https address at its host, and swaps that host for a base address when the
 * alias map built from the settings names it.
 */
#include "kit/net/WebAddress.h"

namespace kit {

std::optional<WebAddress> WebAddress::parse(const std::string& address) {
    std::string scheme;
    for (const char* s : {"http://", "https://"}) {
        if (address.rfind(s, 0) == 0) scheme = s;
    }
    if (scheme.empty()) return std::nullopt;
    for (unsigned char c : address) {
        if (c <= 0x20 || c == 0x7F) return std::nullopt;
    }
    const std::size_t slash = address.find('/', scheme.size());
    WebAddress a{scheme,
                 address.substr(scheme.size(), slash == std::string::npos ? std::string::npos : slash - scheme.size()),
                 slash == std::string::npos ? std::string("/") : address.substr(slash)};
    if (a.host.empty()) return std::nullopt;
    return a;
}

std::string WebAddress::fetched(const std::map<std::string, std::string>& aliases) const {
    auto it = aliases.find(host);
    if (it == aliases.end()) return scheme + host + rest;
    std::string base = it->second;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + rest;
}

std::map<std::string, std::string> WebAddress::aliases(const Value& hosts) {
    std::map<std::string, std::string> out;
    if (hosts.isDict()) {
        for (const auto& [host, base] : hosts.dict_()) out[host] = base.stringValue();
    }
    return out;
}

}  // namespace kit
