#pragma once
// An http or https address split after its scheme, and the settings' host
// aliases ("hosts": {"img.example": "http://127.0.0.1:8080/img"}) that say
// where a made-up host is really fetched from.

#include <map>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"

namespace kit {

struct WebAddress {
    std::string scheme;  // "http://"
    std::string host;
    std::string rest;    // from the "/" after the host

    // nullopt for other schemes, a missing host, spaces or controls.
    static std::optional<WebAddress> parse(const std::string& address);
    // The address to fetch: the alias's base in place of an aliased host.
    std::string fetched(const std::map<std::string, std::string>& aliases) const;
    static std::map<std::string, std::string> aliases(const Value& hosts);
};

}  // namespace kit
