/*
 * Draws random numbers from a Mersenne Twister that belongs to the current environment, with a
 * mutex held around each draw or reseeding so that threads can share it.
 */
#include "kit/foundation/Random.h"

#include <mutex>
#include <random>

#include "kit/foundation/Environment.h"

namespace kit::random {

namespace {
struct RandomState {
    std::mutex mu;
    std::mt19937_64 engine{std::random_device{}()};
};
RandomState& state() { return Environment::current().get<RandomState>(); }
}  // namespace

std::uint32_t next32() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    return std::uint32_t(s.engine() >> 32);
}

std::uint32_t uniform(std::uint32_t upperExclusive) {
    // Without this, the subtraction below would wrap and zero would mean the full 32-bit range.
    if (upperExclusive == 0) return 0;
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    // Rejection keeps every value equally likely.
    std::uniform_int_distribution<std::uint32_t> dist(0, upperExclusive - 1);
    return dist(s.engine);
}

void seed(std::uint64_t s) {
    auto& st = state();
    std::lock_guard<std::mutex> lock(st.mu);
    st.engine.seed(s);
}

}  // namespace kit::random
