#pragma once
// What an opener sets for one opening of the room's comment bar.

#include <cstdint>
#include <optional>
#include <string>

#include "kit/ui/Color.h"

namespace client {

struct DanmuInputOptions {
    std::int64_t keyboardType = 0;
    // The text the field starts with.
    std::string content;
    // Whether the full-screen layer takes touches (a tap beside the bar closes it).
    bool backgroundUserInterface = true;
    // The layer's colour; clear when none.
    std::optional<kit::Color> backgroundColor;
};

}  // namespace client
