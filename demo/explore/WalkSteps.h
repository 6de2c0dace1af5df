#pragma once
// What a way the walk takes on a screen it reached needs of the walk: the
// app, a demo command run, and a breach reported with the commands that
// lead to it from the launch's prefix on.

#include <functional>
#include <string>
#include <vector>

namespace client {
class DemoShell;
}

namespace client::explore {

struct WalkSteps {
    // Lets a screen change finish on the clock and what it started answer.
    static constexpr const char* kSettle = "wait 1";

    std::function<DemoShell&()> shell;
    // True when the command was taken.
    std::function<bool(const std::string& command)> run;
    std::function<void(const std::string& kind, const std::string& detail, const std::vector<std::string>& path)>
        report;
};

}  // namespace client::explore
