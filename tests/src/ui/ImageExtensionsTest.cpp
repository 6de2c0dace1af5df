/*
 * Builds small pictures in memory, puts them through the image functions that resize, crop,
 * encode, blur and draw views, and checks the sizes, pixels, handles and log lines that come back.
 * Colours are laid out so that a few sampled pixels tell whether the right part of the source
 * ended up in the right place. Log checks clear the captured log first, because its lines are
 * counted exactly. The last tests need a window or a tree of views, which they build before
 * drawing it into an image.
 */
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/media/ImageCodec.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Window.h"
#include "src/ui/ImageExtensions.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

using kit::Color;
using kit::Image;
using kit::ImagePtr;

// Named images are looked up in one folder set on Image itself, so a test that writes an asset
// must call useAssetsFolder() before it asks for that name.
class ImageExtensionsTest : public kit::testsupport::FoundationTest {
protected:
    // Named images come from a folder of this test's own.
    std::string useAssetsFolder() {
        std::string folder = home() + "/assets";
        std::filesystem::create_directories(folder);
        Image::setAssetsFolder(folder);
        return folder;
    }
};

// Columns painted from left to right with the colours, in equal bands.
ImagePtr bands(int width, int height, std::vector<Color> colours, double scale = 1) {
    std::vector<std::uint8_t> px;
    px.reserve(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division gives equal bands: with 4 colours over 200 columns, x = 49 gives
            // 196 / 200 = 0 and x = 50 gives 1. The index stays below the number of colours
            // because x stays below width. The list of colours must not be empty.
            const Color& c = colours[std::size_t(x) * colours.size() / std::size_t(width)];
            px.insert(px.end(), {std::uint8_t(c.red255()), std::uint8_t(c.green255()), std::uint8_t(c.blue255()),
                                 std::uint8_t(std::lround(c.a * 255))});
        }
    }
    return Image::fromPixels(width, height, std::move(px), scale);
}

ImagePtr noise(int width, int height) {
    // The fixed seed gives the same bytes on every run, so the size limits checked on the encoded
    // result hold steady. Every fourth byte is alpha and stays 255; the other three are random,
    // which leaves an encoder little to save.
    std::mt19937 random(20260315);
    std::vector<std::uint8_t> px(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = (i % 4 == 3) ? 255 : std::uint8_t(random() & 0xFF);
    return Image::fromPixels(width, height, std::move(px));
}

// A null image becomes {-1, -1}, which equals none of the expected sizes, so a failed call shows
// up as a size mismatch instead of a null dereference.
kit::Size sizeOf(const ImagePtr& image) { return image ? image->size() : kit::Size{-1, -1}; }

// Each row goes through the default limit of 1000 or, where limit is 200, through the share
// thumbnail function. A picture whose longer side is within the limit must come back as the same
// object, which also covers the one with zero width. Larger ones keep their shape: 3000 x 1500 is
// divided by 3 to 1000 x 500.
TEST_F(ImageExtensionsTest, CompressedImagesBringTheLongerSideDownToTheLimit) {
    struct Case {
        const char* what;
        ImagePtr image;
        double limit;
        kit::Size expected;
        bool unchanged;
    } cases[] = {
        {"3000 x 1500", Image::filled(Color::red(), {3000, 1500}), 1000, {1000, 500}, false},
        {"1500 x 3000 at scale 2", Image::filled(Color::red(), {750, 1500}, 2), 1000, {500, 1000}, false},
        {"1000 x 1000", Image::filled(Color::red(), {1000, 1000}), 1000, {1000, 1000}, true},
        {"0 x 500", Image::filled(Color::red(), {0, 500}), 1000, {0, 500}, true},
        {"400 x 100 for a share thumbnail", Image::filled(Color::red(), {400, 100}), 200, {200, 50}, false},
        {"150 x 100 for a share thumbnail", Image::filled(Color::red(), {150, 100}), 200, {150, 100}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The limit in the table only selects the function here; neither call receives it, so a
        // row with a third value would still be run with the default limit.
        ImagePtr out = c.limit == 200 ? compressedWeiXinImage(c.image) : compressedImage(c.image);
        EXPECT_EQ(sizeOf(out), c.expected);
        // This compares the handles and not the pixels: an image that needs no work is passed
        // through without a redraw.
        EXPECT_EQ(out == c.image, c.unchanged);
        if (!c.unchanged) {
            EXPECT_EQ(out->scale(), 1) << "a pixel per point";
            EXPECT_EQ(out->pixel(int(c.expected.width) / 2, int(c.expected.height) / 2), Color::red());
        }
    }
    // A limit passed by the caller replaces the default: 900 to 600 is a factor of 2/3, so 300
    // becomes 200.
    EXPECT_EQ(sizeOf(compressedImage(Image::filled(Color::red(), {900, 300}), 600)), (kit::Size{600, 200}));
}

TEST_F(ImageExtensionsTest, ScalingKeepsWhatIsWhereAndIgnoresTheAspectRatio) {
    auto source = bands(40, 20, {Color::red(), Color::blue()});
    // Both functions must give the same result. Going from 40 to 10 columns puts four source
    // columns into each new one, so the border at 20 lands at 5; columns 3 and 9 lie clear of it
    // and keep their pure colours.
    for (auto scaled : {scaleToSize(source, {10, 30}), imageByScalingToSize(source, {10, 30})}) {
        ASSERT_EQ(sizeOf(scaled), (kit::Size{10, 30}));
        EXPECT_EQ(scaled->pixel(0, 0), Color::red());
        EXPECT_EQ(scaled->pixel(3, 29), Color::red());
        EXPECT_EQ(scaled->pixel(9, 15), Color::blue());
    }
    // Enlarging blends across the border only.
    auto large = scaleToSize(bands(2, 1, {Color::red(), Color::blue()}), {8, 4});
    EXPECT_EQ(large->pixel(0, 0), Color::red());
    EXPECT_EQ(large->pixel(7, 3), Color::blue());
    EXPECT_GT(large->pixel(4, 2).b, 0);
    // At a factor of 4 the border lies between columns 3 and 4. Column 3 may take in some blue but
    // must stay mostly red.
    EXPECT_GT(large->pixel(3, 2).r, large->pixel(3, 2).b);
}

TEST_F(ImageExtensionsTest, TransparentPixelsDoNotDarkenTheirNeighboursWhenScaled) {
    // The left two columns are transparent and the right two white, so the single resulting pixel
    // averages alpha 0 and 1 to 0.5. Its colour must come from the white half alone, which needs
    // colours weighted by their alpha. The tolerance leaves room for rounding alpha to 8 bits: 128
    // / 255 is about 0.502.
    auto half = bands(4, 4, {Color::clear(), Color::white()});
    auto small = scaleToSize(half, {1, 1});
    EXPECT_EQ(small->pixel(0, 0).withAlpha(1), Color::white());
    EXPECT_NEAR(small->pixel(0, 0).a, 0.5, 0.01);
}

TEST_F(ImageExtensionsTest, AspectFillShowsTheMiddleAndCutsTheRestEqually) {
    // 200 x 100: a red quarter, a green half, a blue quarter.
    auto wide = bands(200, 100, {Color::red(), Color::green(), Color::green(), Color::blue()});
    // Filling 100 x 100 takes the larger of 100 / 200 and 100 / 100, so the scale is 1 and 100
    // columns are too many. Cutting 50 from each side leaves columns 50 to 149, which is exactly
    // the green half; an uneven cut would bring red or blue into a corner.
    auto square = imageCompressForSize(wide, {100, 100});
    ASSERT_EQ(sizeOf(square), (kit::Size{100, 100}));
    for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {0, 99}, {99, 99}, {50, 50}}) {
        EXPECT_EQ(square->pixel(x, y), Color::green()) << x << "," << y;
    }

    auto tall = bands(100, 200, {Color::red(), Color::green()});  // red left, green right
    // Here the width decides: the factor is 50 / 100, giving 50 x 100, and 25 rows go from the top
    // and the bottom. No columns are cut, so both colours are still there.
    auto cut = imageCompressForSize(tall, {50, 50});
    ASSERT_EQ(sizeOf(cut), (kit::Size{50, 50}));
    EXPECT_EQ(cut->pixel(0, 0), Color::red());
    EXPECT_EQ(cut->pixel(49, 49), Color::green());

    EXPECT_EQ(imageCompressForSize(wide, {200, 100})->pixel(0, 0), Color::red()) << "equal sizes draw as they are";
}

TEST_F(ImageExtensionsTest, FitToWidthKeepsTheAspectRatio) {
    auto image = bands(400, 200, {Color::red(), Color::blue()});
    // Only the width is given; the height follows as 200 * 100 / 400 = 50.
    auto fitted = imageCompressForWidth(image, 100);
    ASSERT_EQ(sizeOf(fitted), (kit::Size{100, 50}));
    EXPECT_EQ(fitted->pixel(0, 25), Color::red());
    EXPECT_EQ(fitted->pixel(99, 25), Color::blue());
}

TEST_F(ImageExtensionsTest, RedrawingThatCannotDrawLogsAndGivesNothing) {
    // Lines captured earlier would spoil the exact comparison at the end of this test.
    kit::log::clearCaptured();
    EXPECT_EQ(imageCompressForSize(Image::filled(Color::red(), {0, 100}), {100, 100}), nullptr);
    EXPECT_EQ(imageCompressForSize(Image::filled(Color::red(), {100, 100}), {0, 100}), nullptr);
    EXPECT_EQ(imageCompressForWidth(Image::filled(Color::red(), {100, 100}), 0), nullptr);
    EXPECT_EQ(imageCompressForSize(nullptr, {100, 100}), nullptr);
    // An empty source, a target without width, a zero width to fit and a null source each log this
    // line exactly once, which makes four in all.
    EXPECT_EQ(kit::log::captured(), std::vector<std::string>(4, "scale image fail"));
}

TEST_F(ImageExtensionsTest, APlaceholderRedrawnStaysAPlaceholderOfTheNewSize) {
    // The assets folder is not set up and no such file is written, so the name gives a placeholder
    // of the size passed in. Redrawing has to carry the flag and the name along, while the size
    // follows the usual limit: 3000 x 1500 to 1000 x 500.
    auto missing = Image::named("share_logo_missing", {3000, 1500});
    auto out = compressedImage(missing);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->isPlaceholder());
    EXPECT_EQ(out->name(), "share_logo_missing");
    EXPECT_EQ(out->size(), (kit::Size{1000, 500}));
}

TEST_F(ImageExtensionsTest, NamedImagesAreReadFromTheirAssetFile) {
    const std::string folder = useAssetsFolder();
    // PNG loses nothing, so the colours read back later can be compared exactly.
    auto png = kit::ImageCodec::encodePng(*bands(60, 30, {Color::red(), Color::blue()}));
    ASSERT_TRUE(png);
    ASSERT_TRUE(kit::file::writeAtomically(folder + "/banner.png", *png));

    // The limit of 20 divides 60 x 30 by 3. The border then lies at column 10, far from the two
    // sampled columns.
    auto thumb = compressedImage(Image::named("banner"), 20);
    ASSERT_EQ(sizeOf(thumb), (kit::Size{20, 10}));
    EXPECT_EQ(thumb->pixel(0, 5), Color::red());
    EXPECT_EQ(thumb->pixel(19, 5), Color::blue());
}

TEST_F(ImageExtensionsTest, TheQualityOfASmallImageIsBest) {
    auto image = bands(64, 64, {Color::red(), Color::white()});
    kit::log::clearCaptured();
    // The quality is 100000 divided by the byte count at quality 1, held at 1. For a small picture
    // the ratio is above 1: 2000 bytes would give 50, and the result is still 1.0.
    EXPECT_EQ(compressionQuality(image), 1.0);
    const auto best = compressedData(image, 1.0);
    ASSERT_TRUE(best);
    // Working out the quality and encoding at a given quality together log one line. The check
    // must come before the call without a quality at the end. The logged number is the ratio
    // before it is held at 1, with the six decimals of std::to_string.
    ASSERT_EQ(kit::log::captured().size(), 1u);
    EXPECT_EQ(kit::log::captured()[0], "dataLength : " + std::to_string(best->size()) + " = " +
                                           std::to_string(100000.0 / double(best->size())));
    EXPECT_EQ(compressedData(image), best);
}

TEST_F(ImageExtensionsTest, ALargeNoisyImageIsEncodedAtAQualityInProportionToItsSize) {
    auto image = noise(500, 500);
    const auto best = compressedData(image, 1.0);
    ASSERT_TRUE(best);
    // More than 400000 bytes puts the ratio below 0.25, well away from the cap, so the next check
    // really tests the division. 500000 bytes would give 0.2.
    ASSERT_GT(best->size(), 400000u);

    const double quality = compressionQuality(image);
    EXPECT_DOUBLE_EQ(quality, 100000.0 / double(best->size()));
    const auto data = compressedData(image);
    ASSERT_TRUE(data);
    // The contents are compared byte by byte: leaving the quality out must equal working it out
    // first and passing it in.
    EXPECT_EQ(*data, *compressedData(image, quality));
    // Size does not fall in proportion to quality: noise of 500 kB at best
    // lands near half the aim, never above it.
    EXPECT_LE(data->size(), 100000u);
    // The lower bound catches an encode that went far below the aim, which the upper bound alone
    // would accept.
    EXPECT_GT(data->size(), 25000u);
    auto decoded = kit::ImageCodec::decode(*data);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->size(), (kit::Size{500, 500}));
}

TEST_F(ImageExtensionsTest, BlurSpreadsAnEdgeOverAboutSixteenPixelsOnEachSide) {
    // Black on the left half, white on the right, 256 wide so the edge is far from the borders.
    auto edge = bands(256, 4, {Color::black(), Color::white()});
    auto blurred = blurring(edge);
    ASSERT_EQ(sizeOf(blurred), (kit::Size{256, 4}));
    // The picture does not change from row to row, so one row inside it stands for all four.
    auto grey = [&](int x) { return blurred->pixel(x, 2).red255(); };

    EXPECT_EQ(grey(0), 0);
    EXPECT_EQ(grey(255), 255);
    for (int x = 1; x < 256; ++x) ASSERT_LE(grey(x - 1), grey(x)) << x;
    // Columns 127 and 128 are mirror images about the edge, so what one lacks the other has; the
    // tolerance of 1 is for rounding.
    EXPECT_NEAR(grey(127) + grey(128), 255, 1) << "symmetric about the edge";
    // One standard deviation (16 pixels) from the edge about a sixth of the way.
    EXPECT_NEAR(grey(112), 255 * 0.16, 6);
    // Column 143 mirrors 112, as 255 - 112 = 143, so the two shares add up to 1: 0.16 and 0.84.
    EXPECT_NEAR(grey(143), 255 * 0.84, 6);
    EXPECT_LT(grey(127 - 48), 2) << "nothing reaches beyond three deviations";
}

TEST_F(ImageExtensionsTest, BlurKeepsEdgesOpaqueAndPlainAreasPlain) {
    // 40 x 30 points at scale 2 are 80 x 60 pixels, so the last pixel is (79, 59). The corners
    // would darken or turn translucent if the blur counted the area outside the picture as empty.
    auto plain = Image::filled(Color::rgb(255, 132, 0), {40, 30}, 2);
    auto blurred = blurring(plain);
    ASSERT_EQ(blurred->pixelWidth(), 80);
    EXPECT_EQ(blurred->scale(), 2);
    for (auto [x, y] : {std::pair{0, 0}, {79, 59}, {40, 30}}) {
        EXPECT_EQ(blurred->pixel(x, y).description(), "#FF8400") << x << "," << y;
    }
    // Red next to transparent: the colour does not darken, only the alpha spreads.
    auto half = blurring(bands(128, 4, {Color::clear(), Color::red()}));
    // The edge is at column 64, so column 60 lies four pixels into the transparent half: some
    // alpha reaches it, but less than the half found at the edge itself.
    const Color near = half->pixel(60, 1);
    EXPECT_GT(near.a, 0);
    EXPECT_LT(near.a, 0.5);
    EXPECT_EQ(near.withAlpha(1), Color::red());
}

TEST_F(ImageExtensionsTest, FadeContentShowsTheImageWithAOneSecondFade) {
    kit::ImageView view(kit::Rect(0, 0, 40, 40));
    auto image = Image::named("avatar_default");
    // The new image must be in the view at once; the fade is only an animation on its layer, found
    // under the key "transition".
    fadeContent(view, image);
    EXPECT_EQ(view.image, image);
    const auto* fade = view.layer().animation("transition");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration, 1);
}

// A 9 x 9 picture: a 2-point blue frame around white.
ImagePtr framed() {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            // Columns and rows 0, 1, 7 and 8 form the frame, leaving 5 x 5 white. Blue is 255 in
            // both colours, so only red and green change.
            const bool edge = x < 2 || y < 2 || x > 6 || y > 6;
            px.insert(px.end(), {std::uint8_t(edge ? 0 : 255), std::uint8_t(edge ? 0 : 255), 255, 255});
        }
    }
    return Image::fromPixels(9, 9, std::move(px));
}

class ViewPictures : public kit::testsupport::FoundationTest {};

TEST_F(ViewPictures, AViewAndTheScreenAreDrawnIntoImages) {
    auto window = std::make_shared<kit::Window>();
    window->backgroundColor = Color::white();
    window->makeKeyAndVisible();
    auto badge = std::make_shared<kit::View>(kit::Rect{20, 40, 40, 20});
    badge->backgroundColor = Color::red();
    window->addSubview(badge);

    // The view is drawn from its own corner and not from its place in the window, so (20, 10) is
    // its middle. This image has one pixel per point.
    auto image = imageFromView(*badge);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 40);
    EXPECT_EQ(image->pixelHeight(), 20);
    EXPECT_EQ(image->pixel(20, 10), Color::red());

    auto screen = screenShots();
    ASSERT_TRUE(screen);
    // The screen is 375 x 667 points drawn at two pixels a point. Pixel (80, 100) is therefore
    // point (40, 50), inside the red view, and (300, 300) is point (150, 150), outside it.
    EXPECT_EQ(screen->pixelWidth(), 750);
    EXPECT_EQ(screen->pixelHeight(), 1334);
    EXPECT_EQ(screen->pixel(80, 100), Color::red());
    EXPECT_EQ(screen->pixel(300, 300), Color::white());
}

TEST_F(ViewPictures, AStretchableImageKeepsItsCapsAndStretchesItsMiddle) {
    // A null image and a name without a picture both give null, so a caller has to check before
    // using the result.
    EXPECT_EQ(stretchableImage(nullptr, 4, 4), nullptr);
    EXPECT_EQ(stretchableImageName("no_such_picture_anywhere", 4, 4), nullptr);
    // Caps of 4 on a 9-point picture leave a single row and column in the middle, number 4, to be
    // stretched. It is white inside the frame, so the frame itself is not widened.
    auto stretched = stretchableImage(framed(), 4, 4);
    ASSERT_TRUE(stretched);
    EXPECT_EQ(stretched->capInsets(), (kit::EdgeInsets{4, 4, 4, 4}));

    auto holder = std::make_shared<kit::View>(kit::Rect{0, 0, 90, 30});
    auto whole = std::make_shared<kit::ImageView>(kit::Rect{0, 0, 90, 15});
    whole->image = framed();
    auto capped = std::make_shared<kit::ImageView>(kit::Rect{0, 15, 90, 15});
    capped->image = stretched;
    holder->addSubview(whole);
    holder->addSubview(capped);
    auto picture = imageFromView(*holder);
    // Scaled whole, the frame is 20 points wide at the sides; stretched, it stays 2.
    EXPECT_EQ(picture->pixel(5, 7), Color::rgb(0, 0, 255));
    // Row 22 is the middle of the lower view, as row 7 is of the upper one. At x = 5 the left cap,
    // columns 0 to 3, has ended and the stretched white column shows. At x = 88 the right cap,
    // which starts at 86, is at source column 7, part of the frame.
    EXPECT_EQ(picture->pixel(5, 22), Color::white());
    EXPECT_EQ(picture->pixel(1, 22), Color::rgb(0, 0, 255));
    EXPECT_EQ(picture->pixel(88, 22), Color::rgb(0, 0, 255));
    EXPECT_EQ(picture->pixel(45, 16), Color::rgb(0, 0, 255));
}

}  // namespace
}  // namespace client
