// Pixel sizes read from PNG and JPEG headers without decoding.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/media/ImageCodec.h"
#include "kit/media/ImageHeader.h"
#include "tests/support/FoundationFixture.h"

namespace imageheader_test {

using kit::ImageHeader;

class ImageHeaderTest : public kit::testsupport::FoundationTest {};

TEST_F(ImageHeaderTest, SizesOfRealPicturesAndDamagedBytes) {
    auto picture = kit::Image::filled(kit::Color::rgb(1, 2, 3), {37, 21});
    const std::string png = kit::ImageCodec::encodePng(*picture).value_or("");
    const std::string jpeg = kit::ImageCodec::encodeJpeg(*picture, 0.7).value_or("");
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::pair<long long, long long>> size;
    };
    // The cut PNG keeps 20 bytes: 8 of signature, 8 of chunk length and type, and 4 of width, so
    // the height is what is missing. The binary literals pass their lengths because a \x00 inside
    // them would end a plain C string early.
    const std::vector<Case> cases = {
        {"png", png, std::pair{37LL, 21LL}},
        {"jpeg", jpeg, std::pair{37LL, 21LL}},
        {"png cut in its header", png.substr(0, 20), std::nullopt},
        {"jpeg cut before its frame", jpeg.substr(0, 6), std::nullopt},
        {"jpeg without a frame", std::string("\xFF\xD8\xFF\xD9", 4), std::nullopt},
        {"jpeg with a zero-length segment", std::string("\xFF\xD8\xFF\xE0\x00\x00\x00\x00", 8), std::nullopt},
        {"text", "GIF89a and more", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = ImageHeader::pixelSize(c.bytes);
        // Fatal on a mismatch, because the lines below dereference c.size whenever a size came
        // back; c.name tells which row broke.
        ASSERT_EQ(got.has_value(), c.size.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(got->width, c.size->first) << c.name;
            EXPECT_EQ(got->height, c.size->second) << c.name;
        }
    }
    // A null pointer must give no size even though the length beside it claims 10 bytes.
    EXPECT_FALSE(ImageHeader::pixelSize(nullptr, 10));
}

}  // namespace imageheader_test
