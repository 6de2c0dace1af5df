#pragma once
// Runs of wide characters (CJK and the like) laid out as one element each.
// litehtml breaks lines only between elements, so a page whose every wide
// character is an element of its own lays out slowly; a run instead places
// itself on its container's lines in as few pieces as the lines need,
// breaking between any two of its characters, each piece as wide as its
// characters measured one by one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace litehtml {
class element;
}

namespace kit {

class WebTextRuns {
public:
    // The width of one character in a font (litehtml's font handle).
    using CharWidth = std::function<int(std::string_view character, std::uintptr_t font)>;

    // Whether a word litehtml was given is a run of wide characters.
    static bool isRun(std::string_view word);
    // Replaces each text element under root that holds a run with a run
    // element; returns how many were replaced.
    static std::size_t gather(const std::shared_ptr<litehtml::element>& root, CharWidth width);
};

}  // namespace kit
