#include "kit/foundation/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace kit {

namespace {
std::atomic<bool> gManual{false};
std::atomic<double> gManualTime{0};
}  // namespace

double Clock::now() {
    if (gManual.load()) return gManualTime.load();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Clock::useManual(double startSeconds) {
    gManualTime = startSeconds;
    gManual = true;
}

void Clock::useSystem() { gManual = false; }

bool Clock::isManual() { return gManual.load(); }

void Clock::setManualTime(double t) {
    if (t > gManualTime.load()) gManualTime = t;
}

double Clock::realSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace kit
