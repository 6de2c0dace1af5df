#pragma once
// The signed transport of the traffic-violation service: its own address,
// envelope ("ctype", "cname", "c_ver", "data", "ext", "sign") and reply rules;
// replies are plain JSON dictionaries with "err_code" 0 for success.

#include <optional>
#include <string>

#include "kit/foundation/Value.h"
#include "src/net/RequestBlocks.h"

namespace client {

class CommonProtocol {
public:
    // Posts the operation named by `connector`.  `extraData` goes out as "ext"
    // only when it has a key.  success gets the reply and its "err_code".  A
    // change is not sent while the same one is out (ChangesOut).
    static void requestWithfinalData(Effect effect, const kit::Value& finalData, const kit::Value& extraData,
                                     const std::string& connector, Success success, Failure failure);
    // The form post (15 s) and its reply handling.
    static void postURL(const std::string& url, const kit::Value& params, Success success, Failure failure);
    // The JSON text for "data" and "ext"; nothing when the writer fails.
    static std::optional<std::string> DataTOjsonString(const kit::Value& dict);
};

}  // namespace client
