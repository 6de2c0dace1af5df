#include <memory>
#include <string>

#include "kit/foundation/FileIO.h"
#include "kit/media/ImageCodec.h"
#include "kit/render/Render.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Window.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace {

const Rgb kBlankPage{245, 245, 245};
const Rgb kPlaceholder{236, 238, 241};

class ImageRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        window = std::make_shared<Window>(Rect{0, 0, 320, 480});
        window->backgroundColor = Color::rgb(245, 245, 245);
    }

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
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(file::writeAtomically(assets() + "/" + file, *bytes));
    }

    std::shared_ptr<Window> window;
};

TEST_F(ImageRender, AMissingNamedImageIsALightBoxWithItsName) {
    auto view = show(Image::named("brand_logo_missing"), {20, 20, 200, 100}, ContentMode::ScaleAspectFit);
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        ImagePtr shot = render::renderWindow(*window, scale);
        EXPECT_PRED3(near, at(*shot, {30, 30}), kPlaceholder, 2);
        EXPECT_PRED3(near, at(*shot, {210, 110}), kPlaceholder, 2);
        // The name is written across the middle of the box.
        EXPECT_GT(countUnlike(*shot, {25, 55, 190, 30}, kPlaceholder, 40), int(60 * scale * scale));
        EXPECT_EQ(countUnlike(*shot, {25, 25, 190, 20}, kPlaceholder, 2), 0);
        EXPECT_EQ(at(*shot, {10, 10}), kBlankPage);
    }
}

TEST_F(ImageRender, AMissingImageWithASizeKeepsItsSizeUnderItsContentMode) {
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
        Image::clearCache();
        writeAsset(c.file, std::string(c.file).ends_with(".jpg"));
        window->removeAllSubviews();
        show(Image::named(c.name), {20, 20, 200, 100}, c.mode);
        ImagePtr shot = render::renderWindow(*window, 2);
        EXPECT_PRED3(near, at(*shot, c.red), (Rgb{220, 20, 20}), 12) << at(*shot, c.red);
        EXPECT_PRED3(near, at(*shot, c.blue), (Rgb{20, 20, 220}), 12) << at(*shot, c.blue);
        if (c.empty.x >= 0) {
            EXPECT_EQ(at(*shot, c.empty), kBlankPage);
        }
    }
}

TEST_F(ImageRender, AnAssetThatDoesNotDecodeShowsItsPlaceholder) {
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
    EXPECT_EQ(at(*shot, {25, 205}), (Rgb{255, 102, 0}));
    EXPECT_GT(countUnlike(*shot, {90, 205, 60, 34}, {255, 102, 0}, 60), 60);
}

TEST_F(ImageRender, AViewDrawnOnlyByItsPictureCastsTheShadowOfThePictureNotOfItsBox) {
    // Top half clear, bottom half white: a bubble under a transparent strip.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 100; ++x) {
            std::uint8_t a = y < 20 ? 0 : 255;
            px.insert(px.end(), {a, a, a, a});
        }
    }
    auto bubble = std::make_shared<View>(Rect{50, 50, 100, 40});
    bubble->backgroundColor = Color::clear();
    bubble->layer().contents = Image::fromPixels(100, 40, px);
    bubble->layer().shadowColor = Color::black();
    bubble->layer().shadowOffset = {0, 0};
    bubble->layer().shadowOpacity = 0.5;
    bubble->layer().shadowRadius = 2;
    window->addSubview(bubble);

    ImagePtr shot = render::renderWindow(*window, 1);
    // The clear strip shows the page as it is; just below the white part the shadow darkens it.
    EXPECT_PRED3(near, at(*shot, {100, 55}), kBlankPage, 2);
    EXPECT_PRED3(near, at(*shot, {100, 80}), (Rgb{255, 255, 255}), 2);
    Rgb below = at(*shot, {100, 90});
    EXPECT_LT(below.r, 235);
}

}  // namespace
}  // namespace kit::testsupport
