/*
 * Reads the system clock or a hand-set time; the mode and that time live in the current
 * Environment.
 */
#include "kit/foundation/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include "kit/foundation/Environment.h"

namespace kit {

namespace {
struct ClockState {
    std::atomic<bool> manual{false};
    std::atomic<double> manualTime{0};
};
ClockState& state() { return Environment::current().get<ClockState>(); }
}  // namespace

double Clock::now() {
    auto& s = state();
    if (s.manual.load()) return s.manualTime.load();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Clock::useManual(double startSeconds) {
    auto& s = state();
    // Time goes in before the flag, so a reader seeing manual mode never gets the earlier manual
    // time.
    s.manualTime = startSeconds;
    s.manual = true;
}

void Clock::useSystem() { state().manual = false; }

bool Clock::isManual() { return state().manual.load(); }

void Clock::setManualTime(double t) {
    auto& s = state();
    // With manual time at 100, a call with 90 leaves 100; useManual can still go back.
    if (t > s.manualTime.load()) s.manualTime = t;
}

double Clock::realSeconds() {
    using namespace std::chrono;
    // Only differences between readings mean anything, and manual mode does not affect them.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace kit
