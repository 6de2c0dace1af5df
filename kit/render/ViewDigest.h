#pragma once
// What a view draws by itself (not its subviews), as one number: two looks
// at a view with the same number draw the same pixels.  For the views whose
// drawing reads more than can be summed up cheaply (text being edited, web
// pages, wheels, most bars, layers drawn by code) there is no number: they may
// have changed at any look.  Walks nothing; kept beside the painters so that
// what is drawn and what is summed stay the same.

#include <cstdint>
#include <optional>

namespace kit {
class View;
}

namespace kit::render {

class ViewDigest {
public:
    static std::optional<std::uint64_t> of(const View& view);
};

}  // namespace kit::render
