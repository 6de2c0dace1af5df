#pragma once
// Random numbers; seedable so tests can fix a sequence.

#include <cstdint>

namespace kit::random {

std::uint32_t next32();
// Uniform in [0, upperExclusive).
std::uint32_t uniform(std::uint32_t upperExclusive);
void seed(std::uint64_t s);

}  // namespace kit::random
