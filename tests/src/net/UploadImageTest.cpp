/*
 * Checks which JPEG bytes an upload gets for a given path. A photo that can be read is encoded
 * again at half quality; otherwise the avatar named in the user defaults is used, and with no such
 * image there is nothing to send. The tests write real image files into the sandbox and a private
 * assets folder, then compare the result byte for byte with what the codec gives for the same
 * picture.
 */
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/ImageCodec.h"
#include "kit/ui/Image.h"
#include "src/net/UploadImage.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

using kit::Color;

class UploadImageTest : public kit::testsupport::FoundationTest {
protected:
    void TearDown() override {
        // The assets folder is shared by all images in the process. An empty savedAssets means
        // that the test did not change it.
        if (!savedAssets.empty()) kit::Image::setAssetsFolder(savedAssets);
        FoundationTest::TearDown();
    }

    // Named images come from a folder of this test's own.
    std::string useAssetsFolder() {
        // Remembered before the folder is switched, since TearDown restores from it.
        savedAssets = kit::Image::assetsFolder();
        std::string folder = home() + "/assets";
        std::filesystem::create_directories(folder);
        kit::Image::setAssetsFolder(folder);
        return folder;
    }

    std::string savedAssets;
};

// Columns painted from left to right with the colours, in equal bands.
kit::ImagePtr bands(int width, int height, std::vector<Color> colours) {
    std::vector<std::uint8_t> px;
    px.reserve(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Multiplies before dividing, so the bands stay even: with width 6 and 3 colours,
            // column 4 gives 4 * 3 / 6 = 2, the third colour.
            const Color& c = colours[std::size_t(x) * colours.size() / std::size_t(width)];
            px.insert(px.end(), {std::uint8_t(c.red255()), std::uint8_t(c.green255()), std::uint8_t(c.blue255()), 255});
        }
    }
    return kit::Image::fromPixels(width, height, std::move(px));
}

kit::ImagePtr noise(int width, int height) {
    // The fixed seed gives the same picture on each run.
    std::mt19937 random(20260315);
    std::vector<std::uint8_t> px(std::size_t(width) * std::size_t(height) * 4);
    // Pixels are four bytes, and index 3 of each is the alpha, kept at 255 so that the picture is
    // opaque.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = (i % 4 == 3) ? 255 : std::uint8_t(random() & 0xFF);
    return kit::Image::fromPixels(width, height, std::move(px));
}

TEST_F(UploadImageTest, AnUploadSendsTheStagedPhotoAsAHalfQualityJpeg) {
    const std::string staged = kit::Sandbox::documentPath("selfPhoto.jpg");
    auto photo = noise(120, 80);
    ASSERT_TRUE(kit::file::writeAtomically(staged, *kit::ImageCodec::encodeJpeg(*photo, 1.0)));

    auto data = jpegDataForUpload(staged);
    ASSERT_TRUE(data);
    EXPECT_EQ(kit::ImageCodec::formatOf(*data), kit::ImageCodec::Format::Jpeg);
    // The expected bytes start from the staged file as decoded, not from the photo in memory: JPEG
    // loses detail, so the first encoding has already changed the pixels.
    auto decodedStaged = kit::ImageCodec::decode(*kit::file::read(staged));
    EXPECT_EQ(*data, *kit::ImageCodec::encodeJpeg(*decodedStaged, 0.5));
}

TEST_F(UploadImageTest, AnUploadWithoutAStagedPhotoSendsTheChosenDefaultAvatar) {
    const std::string folder = useAssetsFolder();
    auto avatar = bands(90, 90, {Color::blue()});
    // PNG keeps the pixels exactly, so the avatar in memory can serve as the reference below.
    ASSERT_TRUE(kit::file::writeAtomically(folder + "/avatar_male_2.png", *kit::ImageCodec::encodePng(*avatar)));
    kit::UserDefaults::standard().set("userIcon", kit::Value("avatar_male_2"));

    const std::string missing = kit::Sandbox::documentPath("selfPhoto.jpg");
    const std::string broken = kit::Sandbox::documentPath("broken.jpg");
    // Begins with the bytes of a JPEG but has no picture behind them, so the file exists and yet
    // cannot be decoded.
    ASSERT_TRUE(kit::file::writeAtomically(broken, "\xFF\xD8\xFF not really"));
    // A missing file, a broken one and an empty path are all treated alike: the avatar takes their
    // place.
    for (const std::string& path : {missing, broken, std::string()}) {
        auto data = jpegDataForUpload(path);
        ASSERT_TRUE(data) << path;
        EXPECT_EQ(*data, *kit::ImageCodec::encodeJpeg(*avatar, 0.5)) << path;
    }

    // An avatar name with no image behind it leaves nothing to send.
    kit::UserDefaults::standard().set("userIcon", kit::Value("avatar_female_9"));
    EXPECT_FALSE(jpegDataForUpload(missing));
    kit::UserDefaults::standard().remove("userIcon");
    // Without a chosen avatar the outcome is the same as with an unknown one: no data.
    EXPECT_FALSE(jpegDataForUpload(missing));
}

}  // namespace
}  // namespace client
