#pragma once
// The application-performance agent, started once before the application
// loop with the app's agent id.

#include <string>

namespace kit {

class PerformanceAgent {
public:
    // Later starts are ignored: the agent runs once per process.
    static void startWithAppId(const std::string& appId);

    static bool started();
    static const std::string& appId();
    static void reset();
};

}  // namespace kit
