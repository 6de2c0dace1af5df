#pragma once
// The rows chosen in a list's edit mode, and taking them out of the list
// and putting them back.  Rows are matched by dictionary equality, so
// identical rows are one choice: they are chosen, dropped and put back
// together.

#include <cstddef>
#include <vector>

#include "kit/foundation/Value.h"

namespace client {

class ChosenRows {
public:
    struct Taken {
        std::size_t index;
        kit::Value row;
    };

    static bool holds(const kit::Value& chosen, const kit::Value& row);
    // Adds the row unless it is chosen already.
    static void choose(kit::Value& chosen, const kit::Value& row);
    // Drops every equal entry.
    static void unchoose(kit::Value& chosen, const kit::Value& row);
    // Whether every row of a non-empty list is chosen.
    static bool coversAll(const kit::Value& chosen, const kit::Value& rows);
    // Every row chosen: earlier choices keep their place at the front, the
    // others follow in list order, and none is listed twice.
    static kit::Value all(const kit::Value& chosen, const kit::Value& rows);
    // Removes the chosen rows from the list; answers them with their places.
    static std::vector<Taken> take(kit::Value& rows, const kit::Value& chosen);
    // Puts taken rows back where they were, unless the list holds such a
    // row again (a refresh brought it back meanwhile).
    static void putBack(kit::Value& rows, const std::vector<Taken>& taken);
};

}  // namespace client
