/*
 * Checks changedRects, which takes the bytes of two frames, each with its own row stride, and
 * returns rectangles around the pixels that differ. Each test starts from two buffers of one
 * colour, alters chosen pixels in the second and looks at what comes back. The table compares
 * whole lists, so the order of the rectangles, top to bottom, counts too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/window/ChangedRects.h"

namespace kit::window::changed_rects_test {

// A frame of 64 x 400 pixels with rows padded to 72 pixels.
constexpr int kWidth = 64, kHeight = 400, kStride = 72 * 4;

struct Frame {
    std::vector<std::uint32_t> px = std::vector<std::uint32_t>(std::size_t(kStride / 4) * kHeight, 0xFF102030);
    // The index counts padded rows of 72 pixels, so x from 64 to 71 lands in the padding, not in
    // the next row.
    void set(int x, int y, std::uint32_t v) { px[std::size_t(y) * (kStride / 4) + std::size_t(x)] = v; }
    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(px.data()); }
};

struct DiffCase {
    const char* name;
    std::vector<std::pair<int, int>> changed;  // pixels (x, y) set to another colour
    // A band spans its outermost changes, both ends included: (10, 20) and (30, 30) give width 30
    // - 10 + 1 = 21 and height 11.
    std::vector<PixelRect> rects;
};

TEST(ChangedRectsTest, GroupsChangedRowsIntoBandsAsWideAsTheirChanges) {
    const std::vector<DiffCase> cases = {
        {"nothing", {}, {}},
        {"one pixel", {{5, 7}}, {{5, 7, 1, 1}}},
        {"the corners of a row's ends", {{0, 0}, {63, 0}}, {{0, 0, 64, 1}}},
        {"rows a few apart share a band", {{10, 20}, {30, 30}}, {{10, 20, 21, 11}}},
        {"rows far apart are two bands", {{10, 20}, {30, 100}}, {{10, 20, 1, 1}, {30, 100, 1, 1}}},
        {"the last row", {{63, 399}}, {{63, 399, 1, 1}}},
        {"long equal runs either side", {{31, 9}, {32, 9}}, {{31, 9, 2, 1}}},
        {"on both sides of a sixteen-pixel step", {{15, 40}, {48, 40}}, {{15, 40, 34, 1}}},
        {"the first pixel of a step", {{16, 60}}, {{16, 60, 1, 1}}},
        {"within the last step", {{62, 50}}, {{62, 50, 1, 1}}},
        {"padding past the width is not looked at", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame a, b;
        for (auto [x, y] : c.changed) b.set(x, y, 0xFFFFFFFF);
        // Chosen by the start of the case's name, so the two must change together.
        if (std::string(c.name).starts_with("padding")) b.set(70, 3, 0xFFFFFFFF);
        EXPECT_EQ(changedRects(a.bytes(), kStride, b.bytes(), kStride, kWidth, kHeight), c.rects);
    }
}

TEST(ChangedRectsTest, ManyScatteredChangesBecomeOneRectangle) {
    Frame a, b;
    for (int y = 0; y < kHeight; y += 20) b.set(y % kWidth, y, 0);
    const auto rects = changedRects(a.bytes(), kStride, b.bytes(), kStride, kWidth, kHeight);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects.front().y, 0);
    // The last changed row is 380, and the end is exclusive.
    EXPECT_EQ(rects.front().y + rects.front().height, 381);
}

TEST(ChangedRectsTest, FramesWithDifferentRowStridesCompareByPixels) {
    Frame a;
    std::vector<std::uint32_t> tight(std::size_t(kWidth) * kHeight, 0xFF102030);
    // Pixel 3209 here, but 3609 in the padded frame.
    tight[std::size_t(50) * kWidth + 9] = 0;
    const auto rects =
        changedRects(a.bytes(), kStride, reinterpret_cast<const std::uint8_t*>(tight.data()), kWidth * 4, kWidth, kHeight);
    EXPECT_EQ(rects, (std::vector<PixelRect>{{9, 50, 1, 1}}));
}

}  // namespace kit::window::changed_rects_test
