#pragma once
// App-wide class-method utilities: the signed request transport to the six
// back-end services, null cleaning of replies, the login check, time stamps,
// validators, text measuring and JSON conversion.

#include <cstdint>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"
#include "src/net/RequestBlocks.h"

namespace client {

class CommonUtils {
public:
    // ---- Request transport (CommonUtilsTransport.cpp) ----
    // The one signed form POST to the back-end services; `url` is the service index 0..5.
    static void postWithUrlFunid(std::int64_t funid, int handle, int shandle, kit::Value data, int url,
                                 Success success, Failure failure);
    // The same with service index 0.
    static void postWithUrlFunid(std::int64_t funid, int handle, int shandle, kit::Value data,
                                 Success success, Failure failure);
    // The JSON text used for "data" and for the signature; nothing when the writer fails.
    static std::optional<std::string> DataTOjsonString(const kit::Value& dict);
    // The 22-key default request header ("phead").
    static kit::Value createPostDefaultHeaderParams();

    // ---- Utilities (CommonUtils.cpp) ----
};

}  // namespace client
