// The explorer: walks every way a person can take through the client, from
// each tab, as a visitor, as the demo's user and as a new account, in a fresh
// home and in that home kept, and reports what a person would call broken.
//
//   vantrel_explore [--size WxH] [--home DIR] [--tabs 0123] [--accounts visitor,10086,new]
//                   [--depth N] [--relaunches N]
//
// Prints a line for each screen class reached, each finding with the demo
// script that leads to it, the classes never reached, and last
// "explored: S screens, T taps, F findings"; the status is 1 with findings.

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "demo/ScreenSize.h"
#include "demo/explore/Explorer.h"
#include "kit/foundation/Environment.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vantrel_explore [--size WxH] [--home DIR] [--tabs 0123] [--accounts visitor,10086,new] "
                 "[--depth N] [--relaunches N]\n");
    return 2;
}

bool parseCount(const std::string& s, int& n, int most) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < 0 || v > most) return false;
    n = int(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    kit::Environment process;
    client::explore::Explorer::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--verbose") {
            options.walk.verbose = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (arg == "--size") {
            const auto size = client::parseScreenSize(value);
            if (!size) return usage();
            options.screen = *size;
        } else if (arg == "--home") {
            options.home = value;
        } else if (arg == "--tabs") {
            options.tabs.clear();
            for (char c : value) {
                if (c < '0' || c > '3') return usage();
                options.tabs.push_back(c - '0');
            }
        } else if (arg == "--accounts") {
            options.accounts.clear();
            std::istringstream in(value);
            for (std::string a; std::getline(in, a, ',');) {
                if (a != "visitor" && a != "10086" && a != "new") return usage();
                options.accounts.push_back(a);
            }
        } else if (arg == "--depth") {
            if (!parseCount(value, options.walk.maxDepth, 20)) return usage();
        } else if (arg == "--relaunches") {
            if (!parseCount(value, options.relaunches, 5)) return usage();
        } else {
            return usage();
        }
    }
    client::explore::Explorer explorer(options, std::cout);
    return explorer.run();
}
