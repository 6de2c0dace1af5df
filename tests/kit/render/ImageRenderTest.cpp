/*
 * Draws small windows of image views and buttons, then checks the pictures pixel by pixel. The
 * earlier tests sample single points against known colours: placeholders, decoded assets, content
 * modes, a button's background and a layer's shadow. The last two compare whole pictures from two
 * painters, one that scales images each time and one that keeps scaled copies, and read the
 * keeping painter's counters to tell reuse from new work. The fixture gives each test its own
 * window; assets go through files under assets() and come back by name.
 */
#include <memory>
#include <string>

#include "kit/foundation/FileIO.h"
#include "kit/media/ImageCodec.h"
#include "kit/render/ImagePainter.h"
#include "kit/render/Render.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Window.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace {

// Must equal the window colour given in SetUp, since tests compare it exactly to find places where
// nothing was drawn.
const Rgb kBlankPage{245, 245, 245};
const Rgb kPlaceholder{236, 238, 241};

class ImageRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        window = std::make_shared<Window>(Rect{0, 0, 320, 480});
        window->backgroundColor = Color::rgb(245, 245, 245);
    }

    // Adds the view on top of those already in the window and returns it, so a test can go on to
    // change its layer, clipping, transform or alpha.
    std::shared_ptr<ImageView> show(ImagePtr image, const Rect& frame, ContentMode mode) {
        auto view = std::make_shared<ImageView>(frame);
        view->image = std::move(image);
        view->contentMode = mode;
        window->addSubview(view);
        return view;
    }

    // A 4 x 2 asset: left half red, right half blue.
    void writeAsset(const std::string& file, bool jpeg) {
        std::vector<std::uint8_t> px;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                std::vector<std::uint8_t> c = x < 2 ? std::vector<std::uint8_t>{220, 20, 20, 255}
                                                    : std::vector<std::uint8_t>{20, 20, 220, 255};
                px.insert(px.end(), c.begin(), c.end());
            }
        }
        ImagePtr img = Image::fromPixels(4, 2, px);
        auto bytes = jpeg ? ImageCodec::encodeJpeg(*img, 1) : ImageCodec::encodePng(*img);
        // ASSERT_TRUE returns from this helper alone, so after a failure here the calling test
        // still runs on.
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(file::writeAtomically(assets() + "/" + file, *bytes));
    }

    std::shared_ptr<Window> window;
};

TEST_F(ImageRender, AMissingNamedImageIsALightBoxWithItsName) {
    auto view = show(Image::named("brand_logo_missing"), {20, 20, 200, 100}, ContentMode::ScaleAspectFit);
    // The box spans 20 to 220 across and 20 to 120 down. Inked pixels grow with the square of the
    // scale, so the least count for the name is 60 at 1x and 240 at 2x.
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        ImagePtr shot = render::renderWindow(*window, scale);
        EXPECT_PRED3(near, at(*shot, {30, 30}), kPlaceholder, 2);
        EXPECT_PRED3(near, at(*shot, {210, 110}), kPlaceholder, 2);
        // The name is written across the middle of the box.
        EXPECT_GT(countUnlike(*shot, {25, 55, 190, 30}, kPlaceholder, 40), int(60 * scale * scale));
        // This strip, y 25 to 45, lies above the band where the name is looked for, y 55 to 85, so
        // the name must not spill into it.
        EXPECT_EQ(countUnlike(*shot, {25, 25, 190, 20}, kPlaceholder, 2), 0);
        EXPECT_EQ(at(*shot, {10, 10}), kBlankPage);
    }
}

TEST_F(ImageRender, AMissingImageWithASizeKeepsItsSizeUnderItsContentMode) {
    // Centred in the 200 x 100 view, the 40 x 40 image covers x 100 to 140 and y 50 to 90. The
    // point (98, 48) is just outside its corner and would be covered if the placeholder had grown
    // to fill the view.
    show(Image::named("avatar_default", {40, 40}), {20, 20, 200, 100}, ContentMode::Center);
    ImagePtr shot = render::renderWindow(*window, 2);
    EXPECT_PRED3(near, at(*shot, {120, 70}), kPlaceholder, 40);
    EXPECT_EQ(at(*shot, {30, 30}), kBlankPage);
    EXPECT_EQ(at(*shot, {98, 48}), kBlankPage);
}

TEST_F(ImageRender, AssetsAreDecodedAndPlacedByContentMode) {
    struct Case {
        const char* file;
        const char* name;
        ContentMode mode;
        // When stretched, each image pixel is 50 points wide and the colours meet at x = 120, so
        // 60 and 180 lie well inside their halves. Under Center at 1x the image covers only x 118
        // to 122, which is why red and blue are read at 119 and 121.
        Point red, blue, empty;  // empty: letterboxed page, or {-1,-1}
    };
    // The view is 200 x 100 at (20, 20); the image is 4 x 2 pixels.
    const Case cases[] = {
        {"flag.png", "flag", ContentMode::ScaleToFill, {60, 70}, {180, 70}, {-1, -1}},
        {"photo.jpg", "photo.jpg", ContentMode::ScaleToFill, {60, 70}, {180, 70}, {-1, -1}},
        // At 2x the 4 x 2 pixels are 2 x 1 points, so fitting keeps 2:1 and fills the box.
        {"wide@2x.png", "wide", ContentMode::ScaleAspectFit, {60, 70}, {180, 70}, {-1, -1}},
        {"flag.png", "flag", ContentMode::Center, {119, 70}, {121, 70}, {40, 70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the file is written and looked up, so that an image kept from an earlier
        // case does not stand in for this one; "flag" is used twice.
        Image::clearCache();
        writeAsset(c.file, std::string(c.file).ends_with(".jpg"));
        // Without this the views of earlier cases would stay in the window and could show where
        // this case expects the blank page.
        window->removeAllSubviews();
        show(Image::named(c.name), {20, 20, 200, 100}, c.mode);
        ImagePtr shot = render::renderWindow(*window, 2);
        // The tolerance of 12 leaves room for JPEG loss, which the PNG cases do not have.
        EXPECT_PRED3(near, at(*shot, c.red), (Rgb{220, 20, 20}), 12) << at(*shot, c.red);
        EXPECT_PRED3(near, at(*shot, c.blue), (Rgb{20, 20, 220}), 12) << at(*shot, c.blue);
        if (c.empty.x >= 0) {
            EXPECT_EQ(at(*shot, c.empty), kBlankPage);
        }
    }
}

TEST_F(ImageRender, AnAssetThatDoesNotDecodeShowsItsPlaceholder) {
    // The eight bytes of a PNG signature followed by ten of plain text: the start looks like a PNG
    // but no chunk follows. The explicit length 18 covers both parts.
    ASSERT_TRUE(file::writeAtomically(assets() + "/broken.png", std::string("\x89PNG\r\n\x1a\nnot really", 18)));
    show(Image::named("broken"), {20, 20, 200, 100}, ContentMode::ScaleToFill);
    ImagePtr shot = render::renderWindow(*window, 1);
    EXPECT_PRED3(near, at(*shot, {30, 30}), kPlaceholder, 2);
}

TEST_F(ImageRender, ButtonsShowTheirBackgroundImageAndTitle) {
    auto button = std::make_shared<Button>(Rect{20, 200, 200, 44});
    button->setBackgroundImage(Image::filled(Color::rgb(255, 102, 0), {10, 10}));
    button->setTitle("登录");
    button->setTitleColor(Color::white());
    window->addSubview(button);
    window->layoutIfNeeded();
    ImagePtr shot = render::renderWindow(*window, 2);
    // Five points in from the button's corner, clear of the title, so the 10 x 10 image must have
    // been stretched over the whole 200 x 44 button to show here.
    EXPECT_EQ(at(*shot, {25, 205}), (Rgb{255, 102, 0}));
    EXPECT_GT(countUnlike(*shot, {90, 205, 60, 34}, {255, 102, 0}, 60), 60);
}

TEST_F(ImageRender, AViewDrawnOnlyByItsPictureCastsTheShadowOfThePictureNotOfItsBox) {
    // Top half clear, bottom half white: a bubble under a transparent strip.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Colour and alpha share one value, so a pixel is either all 0 or opaque white.
            std::uint8_t a = y < 20 ? 0 : 255;
            px.insert(px.end(), {a, a, a, a});
        }
    }
    auto bubble = std::make_shared<View>(Rect{50, 50, 100, 40});
    bubble->backgroundColor = Color::clear();
    bubble->layer().contents = Image::fromPixels(100, 40, px);
    bubble->layer().shadowColor = Color::black();
    // With no offset the shadow spreads evenly, so what shows below the bottom edge at y = 90
    // comes from the blur alone.
    bubble->layer().shadowOffset = {0, 0};
    bubble->layer().shadowOpacity = 0.5;
    bubble->layer().shadowRadius = 2;
    window->addSubview(bubble);

    ImagePtr shot = render::renderWindow(*window, 1);
    // The clear strip shows the page as it is; just below the white part the shadow darkens it.
    EXPECT_PRED3(near, at(*shot, {100, 55}), kBlankPage, 2);
    // The bubble spans y 50 to 90 and its white half starts at 70. A shadow cast from the box
    // would also darken the clear strip sampled at y = 55.
    EXPECT_PRED3(near, at(*shot, {100, 80}), (Rgb{255, 255, 255}), 2);
    Rgb below = at(*shot, {100, 90});
    EXPECT_LT(below.r, 235);
}

// Pixels of two pictures that differ (all of them when the sizes differ).
std::size_t differingPixels(const Image& a, const Image& b) {
    // Sizes are in bytes, four to a pixel, hence the division.
    if (a.pixels().size() != b.pixels().size()) return std::max(a.pixels().size(), b.pixels().size()) / 4;
    // Most pairs are alike whole: one comparison says so.
    if (a.pixels() == b.pixels()) return 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.pixels().size(); i += 4) {
        // Adds one for a pixel with any channel different, however many of its four bytes differ.
        n += !std::equal(a.pixels().begin() + long(i), a.pixels().begin() + long(i) + 4, b.pixels().begin() + long(i));
    }
    return n;
}

TEST_F(ImageRender, ScaledImagesKeptBetweenPicturesGiveTheSamePixelsAsScalingThemEachTime) {
    // 120 x 90 pixels at 2x, with soft colours and see-through dots.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 120; ++x) {
            px.insert(px.end(), {std::uint8_t(x * 2), std::uint8_t(y * 3 + x % 7 * 9), std::uint8_t((x * y) % 251),
                                 std::uint8_t((x + y) % 5 == 0 ? 120 : 255)});
        }
    }
    auto bytes = ImageCodec::encodePng(*Image::fromPixels(120, 90, px));
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(file::writeAtomically(assets() + "/swatch@2x.png", *bytes));
    // At 2x the swatch measures 60 x 45 points. The views below share this one image, directly or
    // through stretchable(), at different sizes.
    const ImagePtr swatch = Image::named("swatch");

    // Shrunk into rounded corners, grown at a fractional place, cut by the
    // window's edge, stretched around caps, inside a scrolled clip, turned,
    // and under an alpha (drawn into a group).
    auto rounded = show(swatch, {16, 8, 45, 45}, ContentMode::ScaleToFill);
    rounded->layer().cornerRadius = 4;
    rounded->setClipsToBounds(true);
    // Filling 150 x 97.5 from 60 x 45 takes a factor of 2.5, giving 150 x 112.5; clipping cuts the
    // 7.5 points left over above and below.
    show(swatch, {70.25, 12.5, 150, 97.5}, ContentMode::ScaleAspectFill)->setClipsToBounds(true);
    show(swatch, {290, 120, 60, 40}, ContentMode::ScaleAspectFit);
    show(swatch->stretchable(20, 15), {10, 200, 300, 37.5}, ContentMode::ScaleToFill);
    auto clip = std::make_shared<View>(Rect{20.5, 250, 200, 60});
    clip->setClipsToBounds(true);
    auto inner = std::make_shared<ImageView>(Rect{-13.5, -7.25, 121, 91});
    inner->image = swatch;
    clip->addSubview(inner);
    window->addSubview(clip);
    show(swatch, {200, 330, 90, 60}, ContentMode::ScaleToFill)->setTransform(AffineTransform::rotation(0.3));
    show(swatch, {20, 400, 100, 70}, ContentMode::ScaleToFill)->alpha = 0.5;

    for (double scale : {2.0, 3.0}) {
        SCOPED_TRACE(scale);
        // New painters for each scale, so the counters start from zero. The one built with false
        // keeps no copies and serves as the reference.
        render::ImagePainter everyTime(false), kept;
        const ImagePtr scaled = render::renderWindow(*window, scale, everyTime);
        EXPECT_EQ(everyTime.scaledCopies(), 0u);

        const ImagePtr cold = render::renderWindow(*window, scale, kept);
        // Taken after the first picture has filled the store; the checks below measure reuse
        // against this count.
        const std::size_t made = kept.scaledCopiesMade();
        EXPECT_GE(made, 6u);
        EXPECT_EQ(differingPixels(*cold, *scaled), 0u);

        const ImagePtr warm = render::renderWindow(*window, scale, kept);
        EXPECT_EQ(kept.scaledCopiesMade(), made) << "the second picture scaled again";
        EXPECT_EQ(differingPixels(*warm, *scaled), 0u);

        // A view that moves is copied, not scaled again: a slide across
        // fractional places (a carousel's page turn) makes no copy, and each
        // place gives the same pixels as scaling there.
        const Rect start = inner->frame();
        for (double step : {0.5, 0.25, 0.3}) {
            SCOPED_TRACE(step);
            // The steps add up, since each starts from the current frame: x goes from -13.5 to
            // -13, -12.75 and -12.45.
            inner->setFrame(inner->frame().offsetBy(step, 0));
            const ImagePtr moved = render::renderWindow(*window, scale, everyTime);
            EXPECT_EQ(differingPixels(*render::renderWindow(*window, scale, kept), *moved), 0u);
            // Guards the check above: if the move changed nothing in the picture, matching pixels
            // would prove nothing about it.
            EXPECT_GT(differingPixels(*moved, *scaled), 0u);
        }
        inner->setFrame(start);
        EXPECT_EQ(differingPixels(*render::renderWindow(*window, scale, kept), *scaled), 0u);
        EXPECT_EQ(kept.scaledCopiesMade(), made) << "a view that moved was scaled again";

        // A new size is a new copy.
        inner->setFrame({start.origin(), {131, 91}});
        EXPECT_EQ(differingPixels(*render::renderWindow(*window, scale, kept),
                                  *render::renderWindow(*window, scale, everyTime)),
                  0u);
        // Only this view's width changed, from 121 to 131, so exactly one copy is new and the
        // other views still use theirs.
        EXPECT_EQ(kept.scaledCopiesMade(), made + 1);
        // The next scale reads its start from this frame. Left at 131 wide, its own change to 131
        // would be no new size, and the count would not rise by one.
        inner->setFrame(start);
    }
}

TEST_F(ImageRender, ScaledCopiesKeptStayWithinTheirBudgetDroppingTheLeastLatelyDrawn) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < 40 * 30; ++i) px.insert(px.end(), {std::uint8_t(i % 251), 90, std::uint8_t(i % 7 * 30), 255});
    const ImagePtr swatch = Image::fromPixels(40, 30, px, 1);
    auto small = show(swatch, {10, 10, 60, 45}, ContentMode::ScaleToFill);
    auto large = show(swatch, {10, 100, 120, 90}, ContentMode::ScaleToFill);
    // At scale 2: 120 x 90 and 240 x 180 pixels; the budget holds the larger alone.
    const std::size_t budget = 240 * 4 * 180;
    // The budget is 172800 bytes. The small copy takes 120 * 4 * 90 = 43200, so the two together,
    // 216000, do not fit.
    render::ImagePainter kept(true, budget), everyTime(false);
    const ImagePtr both = render::renderWindow(*window, 2, everyTime);
    EXPECT_EQ(differingPixels(*render::renderWindow(*window, 2, kept), *both), 0u);
    EXPECT_LE(kept.scaledBytes(), budget);
    // The small view is drawn first and the large one after it, so making the large copy pushes
    // the small one out: two made, one left.
    EXPECT_EQ(kept.scaledCopies(), 1u);
    EXPECT_EQ(kept.scaledCopiesMade(), 2u);

    // Only the small one drawn: the large copy, drawn less lately, goes.
    large->hidden = true;
    render::renderWindow(*window, 2, kept);
    // Drawn twice on purpose: the first picture makes the small copy again, the third made in all,
    // and the second must reuse it and leave the count at 3.
    render::renderWindow(*window, 2, kept);
    EXPECT_EQ(kept.scaledCopiesMade(), 3u);
    EXPECT_EQ(kept.scaledCopies(), 1u);
    EXPECT_EQ(kept.scaledBytes(), std::size_t(120 * 4 * 90));
    large->hidden = false;
    // Showing the large view again brings the store back over its limit in the middle of a
    // picture; dropping a copy then must not change what is drawn.
    EXPECT_EQ(differingPixels(*render::renderWindow(*window, 2, kept), *both), 0u);
    EXPECT_LE(kept.scaledBytes(), budget);
}

}  // namespace
}  // namespace kit::testsupport
