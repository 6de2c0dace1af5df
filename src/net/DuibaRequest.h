#pragma once
// The signed auto-login address of the hosted credit mall, on the growth
// service's "duiba_login" path: the default header as signed JSON in the query.

#include <optional>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class DuibaRequest {
public:
    // Built afresh on every call (new time stamp, current user); empty when
    // the header cannot be written as JSON.
    static std::string returnDuibaUrl();
    // The default request header with "sys" "9.0" and "model" "iphone6".
    static kit::Value createPostDefaultHeaderParams();
    static std::string getTimestamp();
    static std::optional<std::string> DataTOjsonString(const kit::Value& dict);
};

}  // namespace client
