#pragma once
// The headers a page's requests may carry, as browsers allow them: a name
// that is an HTTP token, a value without CR, LF or NUL once the white space
// around it is dropped, and none of the names the browser itself sets
// (Host, Content-Length, Cookie, Origin, "Sec-" and "Proxy-" ones, ...).
// fetch and XMLHttpRequest ask it before a header is taken, and every
// request a page's scripts start passes it again on its way to the wire.

#include <optional>
#include <string>
#include <string_view>

namespace kit {

class RequestHeaderRule {
public:
    // The value as it is sent (without the white space around it), or
    // nullopt when the name or the value may not be sent at all: a script
    // that sets such a header is told with an error.
    static std::optional<std::string> value(std::string_view name, std::string_view value);
    // A name the browser sets itself: what a script sets under it is ignored.
    static bool forbidden(std::string_view name);
};

}  // namespace kit
