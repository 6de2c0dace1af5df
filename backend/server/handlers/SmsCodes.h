#pragma once
// The codes the account service texted, one a number, in the store's
// "sms_codes" table.  A code counts only for the number it was sent to,
// once, and only for kLifetimeSeconds of kit's clock after it was sent.

#include <optional>
#include <string>

#include "backend/server/Store.h"

namespace backend {

class SmsCodes {
public:
    static constexpr double kLifetimeSeconds = 10 * 60;

    static void sent(Store& store, const std::string& phone, const std::string& code);
    // Uses up the code last sent to phone; false when there is none that
    // is still good.
    static bool use(Store& store, const std::string& phone);
    // The code last sent to phone, used or not (what the demo's phone shows).
    static std::optional<std::string> last(Store& store, const std::string& phone);
    // Every number's last code ({phone: code}).
    static kit::Value all(Store& store);
};

}  // namespace backend
