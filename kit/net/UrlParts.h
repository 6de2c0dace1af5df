#pragma once
// An address read as browsers read it, resolved against a base when one is
// given, by libcurl's URL parser: its scheme, user, password, host, port,
// path, query and fragment, the host in lower case and a scheme's default
// port left out.  Spaces, controls and characters past ASCII in the path,
// query and fragment are percent-encoded first, as browsers send them.
// An address of a scheme without a host ("about:blank", "mailto:a@b") keeps
// what follows its scheme as its path.

#include <optional>
#include <string>

namespace kit {

struct UrlParts {
    std::string scheme;  // "https", lower case
    std::string username, password;
    std::string host;    // without the port
    std::string port;    // "" for none or the scheme's own
    std::string path;    // "/a/b", or what follows an opaque scheme
    std::string query;   // "?x=1" or ""
    std::string fragment;  // "#top" or ""
    bool opaque = false;   // a scheme without a host

    // nullopt when the address (or the base, when given) is not one.
    static std::optional<UrlParts> parse(const std::string& address, const std::string& base = "");
    // The whole address, written again from its parts.
    std::string href() const;
    // "scheme://host[:port]" for http(s), ws(s) and ftp; "null" for others.
    std::string origin() const;
};

}  // namespace kit
