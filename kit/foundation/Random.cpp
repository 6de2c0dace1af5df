#include "kit/foundation/Random.h"

#include <mutex>
#include <random>

namespace kit::random {

namespace {
std::mutex gMu;
std::mt19937_64& engine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}
}  // namespace

std::uint32_t next32() {
    std::lock_guard<std::mutex> lock(gMu);
    return std::uint32_t(engine()() >> 32);
}

std::uint32_t uniform(std::uint32_t upperExclusive) {
    if (upperExclusive == 0) return 0;
    std::lock_guard<std::mutex> lock(gMu);
    // Rejection keeps every value equally likely.
    std::uniform_int_distribution<std::uint32_t> dist(0, upperExclusive - 1);
    return dist(engine());
}

void seed(std::uint64_t s) {
    std::lock_guard<std::mutex> lock(gMu);
    engine().seed(s);
}

}  // namespace kit::random
