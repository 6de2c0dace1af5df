#pragma once
// What the app set in its user defaults, against what its preferences file
// keeps: the keys a launch ending now would lose.  The file keeps a date to
// the second, as the platform's does.

#include <string>
#include <vector>

#include "kit/foundation/Value.h"

namespace client::explore {

class DefaultsKept {
public:
    // The preferences file of the running app's home.
    static std::string file();
    // The keys of `set` whose value `kept` does not hold.
    static std::vector<std::string> lost(const kit::Value& set, const kit::Value& kept);
    // Those of the running app's defaults, against its file now.
    static std::vector<std::string> lostNow();
};

}  // namespace client::explore
