#pragma once
// Folds one more value into a hash of several, for keys hashed once and kept.

#include <cstddef>

namespace kit {

inline void hashMix(std::size_t& hash, std::size_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
}

}  // namespace kit
