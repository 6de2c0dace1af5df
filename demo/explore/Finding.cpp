/*
 * Writes a finding as a headline followed by its path, indented two spaces, ending in a newline.
 */
#include "demo/explore/Finding.h"

namespace client::explore {

std::string Finding::report() const {
    std::string out = "finding " + kind + " on " + screen + ": " + detail + "\n";
    out += "  # the demo script that leads there:\n";
    for (const auto& line : path) out += "  " + line + "\n";
    return out;
}

}  // namespace client::explore
