#pragma once
// The daily sign-ins, one row a user in the store's "sign_ins" table: the
// start of the last signed local day (seconds of kit's clock) and the streak
// it ended.  The growth service's sign-in writes them; the home's lists read
// whether today is signed.

#include <cstdint>
#include <optional>
#include <string>

#include "backend/server/Store.h"

namespace backend {

struct SignInRecord {
    double day = -1;  // none yet
    std::int64_t keep = 0;
};

class SignInRecords {
public:
    static SignInRecord of(Store& store, const std::string& uid);
    static void keep(Store& store, const std::string& uid, const SignInRecord& record);
    static bool signedInToday(Store& store, const std::string& uid);
    // The days in a row the user has signed in, as of today: the streak of
    // the last signed day while it was today or yesterday, else 0; nothing
    // for a user who never signed in here.
    static std::optional<std::int64_t> streak(Store& store, const std::string& uid);
};

}  // namespace backend
