#include "kit/services/PerformanceAgent.h"

#include "kit/foundation/Environment.h"

#include "kit/foundation/Log.h"

namespace kit {
namespace {

struct State {
    bool started = false;
    std::string appId;
};

State& state() {
    return Environment::current().get<State>();
}

}  // namespace

void PerformanceAgent::startWithAppId(const std::string& appId) {
    State& s = state();
    if (s.started) return;
    s.started = true;
    s.appId = appId;
    // The id identifies the account at the agent's vendor: never in a log.
    if (!appId.empty()) log::registerSecret(appId);
    log::line("performance agent started");
}

bool PerformanceAgent::started() { return state().started; }
const std::string& PerformanceAgent::appId() { return state().appId; }
void PerformanceAgent::reset() { state() = State(); }

}  // namespace kit
