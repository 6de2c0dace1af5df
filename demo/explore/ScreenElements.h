#pragma once
// What a person can tap on the screen as it stands: buttons, rows, cells,
// segments, pictures and texts that answer a tap, links and pictures of a
// web page, and fields that take text.  Elements of one kind (the rows of one
// list, the same button in every row) are sampled: the first, one in the
// middle and the last of those in sight for rows and cells, the first for
// the rest.

#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Geometry.h"

namespace kit {
class View;
}
namespace kit::testing {
class Driver;
}

namespace client::explore {

struct Element {
    std::string kind;  // what groups it with its like
    std::string what;  // how a person names it: its text, its picture, "row 3 of a list"
    kit::Point at;     // where the finger lands, in window points
    bool field = false;  // takes typed text
    bool inMenu = false;  // a row of a menu: each leads somewhere of its own
    bool named = false;   // such a row showing words alone: the name of where it leads

    // The demo command that taps it ("tapat X Y").
    std::string command() const;
    // The same, with what it is as a comment before it.
    std::vector<std::string> commented() const;
    // What it is wherever it stands: `what` without frames and places in sight.
    static std::string identity(const std::string& what);
};

class ScreenElements {
public:
    static std::vector<Element> of(kit::testing::Driver& driver);
    // The element on the screen now that is the one named `what` when it was
    // found, wherever it stands now.
    static std::optional<Element> find(kit::testing::Driver& driver, const std::string& what);
    // How a row is made: its class and the classes of what it shows, in order.
    static std::string makeOf(const kit::View& row);
    // A row of a list or a cell of a collection.
    static bool isRow(const kit::View& v);
};

}  // namespace client::explore
