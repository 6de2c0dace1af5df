#pragma once
// Where a tap opens a composer (a field taking text with the keyboard up and
// a button that sends beside it), a reply is typed and sent once per kind of
// composer, as a person answers a post, a floor or an article: with the
// stand-in healthy it goes without a failure message, and what it lays over
// the screen (a reminder card, an award) is closed with `back`.  What a
// reply sets (a default a reminder keeps) is then the walk's to keep.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "demo/explore/WalkSteps.h"

namespace kit::testing {
class Driver;
}

namespace client::explore {

class ReplySending {
public:
    explicit ReplySending(WalkSteps steps);
    // A composer is open now that was not before the tap, of a kind not yet
    // sent from.
    bool opened(kit::testing::Driver& driver, bool editingBefore) const;
    // Types and sends in the composer `path` opened over a screen with
    // `layers` laid over it before; the commands taken, or none when it has
    // no button to send with.
    std::optional<std::vector<std::string>> send(const std::vector<std::string>& path, int layers);

private:
    static std::string kindOf(kit::testing::Driver& driver);

    WalkSteps steps_;
    std::set<std::string> sent_;
};

}  // namespace client::explore
