#pragma once
// This process's memory as the kernel counts it (the server under test runs
// in it), in kilobytes.

#include <cstdio>
#include <cstring>
#include <fstream>

namespace backend::testing {

// A field of /proc/self/status: "VmRSS" now, "VmHWM" the peak since resetPeakMemory().
inline long statusKilobytes(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':' &&
            std::sscanf(line + length + 1, " %ld kB", &kb) == 1) {
            break;
        }
    }
    std::fclose(f);
    return kb;
}

inline long residentKilobytes() { return statusKilobytes("VmRSS"); }

inline void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace backend::testing
