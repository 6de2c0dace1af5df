#pragma once
// Whether a thread of this process is blocked (waiting), as the kernel sees
// it: a test sends what should end a sleep once the window is asleep.

#include <fstream>
#include <string>

namespace kit::window {

inline bool threadAsleep(long tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto afterName = line.rfind(") ");
    return afterName != std::string::npos && afterName + 2 < line.size() && line[afterName + 2] == 'S';
}

}  // namespace kit::window
