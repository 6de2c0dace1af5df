#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kit/ui/Image.h"
#include "kit/ui/Premultiplied.h"

namespace kit {
namespace {

// Every alpha with every channel value (premultiplied ones lie at or under
// the alpha; larger ones are clamped), clear and opaque pixels between the
// soft ones as in a drawing; and runs of 1 to 40 pixels, so that every
// length of a block's remainder comes up.
struct Pixels {
    std::vector<std::uint8_t> rgba;
    std::vector<std::size_t> runs;
};

Pixels everyAlphaAndChannel() {
    Pixels p;
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c < 256; ++c) {
            p.rgba.insert(p.rgba.end(), {std::uint8_t(c), std::uint8_t(255 - c), std::uint8_t(c / 2), std::uint8_t(a)});
            if (c % 7 == 0) p.rgba.insert(p.rgba.end(), {0, 0, 0, 0});
            if (c % 11 == 0) p.rgba.insert(p.rgba.end(), {10, 20, 30, 255});
        }
    }
    const std::size_t count = p.rgba.size() / 4;
    for (std::size_t at = 0, length = 1; at < count; at += length, length = length % 40 + 1) {
        p.runs.push_back(std::min(length, count - at));
    }
    return p;
}

// The straight value of a premultiplied channel, rounded to nearest.
std::uint8_t straight(std::uint8_t v, std::uint8_t a) {
    if (a == 0 || a == 255) return v;
    return std::uint8_t(std::min(255u, (v * 255u + a / 2u) / a));
}

// The same pixels as a picture of rows, made straight in boxes of every
// width up to 40 and of 1 to 11 rows.
TEST(Premultiplied, EverySoftPixelIsMadeStraightExactlyAndTheRestKept) {
    Pixels p = everyAlphaAndChannel();
    constexpr std::size_t kWidth = 211;
    p.rgba.resize((p.rgba.size() / 4 + kWidth - 1) / kWidth * kWidth * 4);
    const std::vector<std::uint8_t> drawn = p.rgba;
    const std::size_t height = p.rgba.size() / 4 / kWidth;
    std::size_t width = 1, rows = 1;
    for (std::size_t top = 0; top < height; top += rows, rows = rows % 11 + 1) {
        rows = std::min(rows, height - top);
        for (std::size_t left = 0; left < kWidth; left += width, width = width % 40 + 1) {
            width = std::min(width, kWidth - left);
            unpremultiplyRgba(p.rgba.data() + (top * kWidth + left) * 4, width, rows, kWidth * 4);
        }
    }
    long wrong = 0;
    for (std::size_t i = 0; i < drawn.size(); i += 4) {
        const std::uint8_t a = drawn[i + 3];
        for (int c = 0; c < 3; ++c) wrong += p.rgba[i + c] != straight(drawn[i + c], a);
        wrong += p.rgba[i + 3] != a;
    }
    EXPECT_EQ(wrong, 0);
}

// cairo's order (blue, green, red, alpha in memory) turned into straight RGBA.
TEST(Premultiplied, CairosPixelsAreReorderedAndMadeStraightExactly) {
    Pixels p = everyAlphaAndChannel();
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) std::swap(p.rgba[i], p.rgba[i + 2]);
    const std::vector<std::uint8_t> drawn = p.rgba;
    std::size_t at = 0;
    for (std::size_t run : p.runs) {
        Image::straightenArgb(p.rgba.data() + at * 4, run);
        at += run;
    }
    long wrong = 0;
    for (std::size_t i = 0; i < drawn.size(); i += 4) {
        const std::uint8_t a = drawn[i + 3];
        const std::uint8_t rgb[3] = {drawn[i + 2], drawn[i + 1], drawn[i]};
        for (int c = 0; c < 3; ++c) wrong += p.rgba[i + c] != straight(rgb[c], a);
        wrong += p.rgba[i + 3] != a;
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace kit
