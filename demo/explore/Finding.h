#pragma once
// A breach the explorer met: what it is, on which screen, and the demo
// commands from a fresh start that lead there (a script the demo replays).

#include <string>
#include <vector>

namespace client::explore {

struct Finding {
    std::string kind;    // "blank", "screen check", "cannot leave", "counter", "failure message", ...
    std::string screen;  // the screen's class
    std::string detail;  // what was seen
    std::vector<std::string> path;  // demo commands, comments included

    // "finding KIND on SCREEN: DETAIL" then the path, one command a line.
    std::string report() const;
};

}  // namespace client::explore
