#pragma once
// The car mentions of a post being written, four lists kept in step: each
// mention's text ("@name "), its car ("type#id"), where it was last found
// in the body ("type#id#position#length", "" until found) and the texts
// sorted, so that a longer mention beginning with a shorter one is found
// first.  Positions and lengths are UTF-16 units.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/AttributedString.h"

namespace client {

class CarMentions {
public:
    static std::string mentionText(const std::string& name) { return "@" + name + " "; }

    // Already mentioned and still in the body: a repeat.
    bool isRepeat(const std::string& mention, const std::string& body) const;
    void add(const std::string& mention, std::int64_t type, std::int64_t carID);
    // Colours every mention found in the body and records where it is; the
    // body as attributed text (15-point, line spacing 3).
    kit::AttributedString colour(const std::string& body);
    // The "cars" of the post: the entry of each mention the body holds, a
    // mention found only inside a longer one left out.
    kit::Value carsForBody(const std::string& body) const;
    void clear();

    std::vector<std::string> carStringArray;
    std::vector<std::string> carOriginArray;
    std::vector<std::string> carAsoArray;
    std::vector<std::string> sortCarArray;

private:
    std::size_t indexOf(const std::string& mention) const;
};

}  // namespace client
