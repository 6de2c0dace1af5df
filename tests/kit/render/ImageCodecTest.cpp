/*
 * Runs made-up pixels through the encoders and back through decode, to pin down what each format
 * keeps. PNG must return the same bytes, JPEG only colours close to the originals, and damaged or
 * empty input must give no result. The tests share no state, only the sample() picture builder.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "kit/media/ImageCodec.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace {

class ImageCodecTest : public FoundationTest {};

// A gradient with transparent, half and opaque pixels.
ImagePtr sample(int w, int h) {
    std::vector<std::uint8_t> px;
    // Four bytes a pixel, row after row. Alpha cycles 255, 128, 0 by column, so a fully clear
    // pixel still carries colour that the PNG round trip must keep.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The max keeps a one-pixel side from dividing by zero; at w = 37 red runs from 0 at x
            // = 0 to 255 at x = 36.
            px.push_back(std::uint8_t(x * 255 / std::max(1, w - 1)));
            px.push_back(std::uint8_t(y * 255 / std::max(1, h - 1)));
            px.push_back(std::uint8_t((x * 7 + y * 13) % 256));
            px.push_back(std::uint8_t(x % 3 == 0 ? 255 : (x % 3 == 1 ? 128 : 0)));
        }
    }
    return Image::fromPixels(w, h, std::move(px));
}

TEST_F(ImageCodecTest, PngKeepsEveryPixelAndAlpha) {
    ImagePtr original = sample(37, 21);
    auto bytes = ImageCodec::encodePng(*original);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(ImageCodec::formatOf(*bytes), ImageCodec::Format::Png);
    ImagePtr back = ImageCodec::decode(*bytes, 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 37);
    EXPECT_EQ(back->pixelHeight(), 21);
    EXPECT_EQ(back->scale(), 2);
    EXPECT_EQ(back->pixels(), original->pixels());
}

TEST_F(ImageCodecTest, JpegIsCloseAndSmallerAtLowerQuality) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < 64 * 64; ++i) px.insert(px.end(), {30, 120, 200, 255});
    ImagePtr flat = Image::fromPixels(64, 64, px);
    auto best = ImageCodec::encodeJpeg(*flat, 1);
    ASSERT_TRUE(best);
    EXPECT_EQ(ImageCodec::formatOf(*best), ImageCodec::Format::Jpeg);
    ImagePtr back = ImageCodec::decode(*best);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->pixelWidth(), 64);
    Color c = back->pixel(31, 31);
    EXPECT_NEAR(c.red255(), 30, 3);
    EXPECT_NEAR(c.green255(), 120, 3);
    EXPECT_NEAR(c.blue255(), 200, 3);
    EXPECT_EQ(c.a, 1);

    ImagePtr busy = sample(128, 128);
    auto high = ImageCodec::encodeJpeg(*busy, 0.9);
    auto low = ImageCodec::encodeJpeg(*busy, 0.1);
    ASSERT_TRUE(high && low);
    EXPECT_LT(low->size(), high->size());
}

TEST_F(ImageCodecTest, BadInputDecodesToNothing) {
    ImagePtr img = sample(16, 16);
    std::string png = *ImageCodec::encodePng(*img);
    std::string jpeg = *ImageCodec::encodeJpeg(*img, 0.8);

    // A frame header claiming 60000 x 60000 pixels must not be believed.
    std::string huge = jpeg;
    auto sof = huge.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // After the marker come two bytes of length and one of precision, so height sits at offsets 5
    // and 6 and width at 7 and 8, high byte first: 0xEA60 is 60000.
    huge[sof + 5] = huge[sof + 7] = char(0xEA);
    huge[sof + 6] = huge[sof + 8] = char(0x60);

    // The 30-byte cut ends inside the PNG's first chunk, which with the signature takes 33 bytes.
    const std::string cases[] = {"", "hello", png.substr(0, png.size() / 2), png.substr(0, 30),
                                 jpeg.substr(0, 20), huge};
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(ImageCodec::decode(bytes), nullptr);
    }
    EXPECT_FALSE(ImageCodec::encodePng(*Image::named("nothing_here")));
    EXPECT_FALSE(ImageCodec::encodeJpeg(Image{}, 0.5));
}

}  // namespace
}  // namespace kit::testsupport
