#pragma once
// A range of text in UTF-16 code units, as text editing reports it.

#include <cstddef>

namespace kit {

struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

}  // namespace kit
