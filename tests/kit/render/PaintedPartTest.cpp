// A screen painted again in one part only: views whose whole subtree stays
// out of that part are not looked into, and the part's pixels are those of
// a whole picture, subviews standing out of their parent's box included.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/render/Render.h"
#include "kit/render/ScreenCanvas.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "tests/kit/render/RenderFixture.h"
#include "tests/support/EndlessSlide.h"

namespace kit::testsupport {
namespace {

constexpr double kScale = 2;

// Pixels of a box of a canvas as straight RGBA bytes.
std::vector<std::uint8_t> boxOf(const render::ScreenCanvas& canvas, const render::ScreenCanvas::Box& b) {
    std::vector<std::uint8_t> out;
    for (int y = b.y; y < b.y + b.height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(canvas.pixels() + std::size_t(y) * std::size_t(canvas.stride()));
        for (int x = b.x; x < b.x + b.width; ++x) {
            const std::uint32_t p = row[x];
            out.insert(out.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), std::uint8_t(p >> 24)});
        }
    }
    return out;
}

// The same box of a whole picture.
std::vector<std::uint8_t> boxOf(const Image& picture, const render::ScreenCanvas::Box& b) {
    std::vector<std::uint8_t> out;
    const auto& all = picture.pixels();
    for (int y = b.y; y < b.y + b.height; ++y) {
        const auto from = all.begin() + (std::ptrdiff_t(y) * picture.pixelWidth() + b.x) * 4;
        out.insert(out.end(), from, from + std::ptrdiff_t(b.width) * 4);
    }
    return out;
}

class PaintedPartTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        window = std::make_shared<Window>(Rect{0, 0, 200, 300});
        window->backgroundColor = Color::rgb(250, 250, 250);
        label = std::make_shared<Label>(Rect{10, 10, 120, 30});
        label->setText("车友会 Vantrel");
        window->addSubview(label);
        // Far below the part, a group of three views that do not clip.
        auto group = std::make_shared<View>(Rect{0, 220, 200, 70});
        auto row = std::make_shared<View>(Rect{10, 10, 180, 40});
        row->backgroundColor = Color::rgb(40, 120, 200);
        badge = std::make_shared<Label>(Rect{5, 5, 60, 20});
        badge->setText("徽章");
        row->addSubview(badge);
        group->addSubview(row);
        window->addSubview(group);
        // A group whose box misses the part, with a subview standing up into it.
        auto holder = std::make_shared<View>(Rect{140, 150, 50, 50});
        standing = std::make_shared<View>(Rect{10, -140, 30, 30});
        standing->backgroundColor = Color::rgb(200, 40, 40);
        holder->addSubview(standing);
        window->addSubview(holder);
        window->layoutIfNeeded();
    }

    // Rows [y0, y1) of pixels, as straight RGBA bytes.
    static std::vector<std::uint8_t> rows(const render::ScreenCanvas& canvas, int y0, int y1) {
        std::vector<std::uint8_t> out;
        for (int y = y0; y < y1; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(canvas.pixels() + std::size_t(y) * std::size_t(canvas.stride()));
            for (int x = 0; x < canvas.width(); ++x) {
                const std::uint32_t p = row[x];
                out.insert(out.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), std::uint8_t(p >> 24)});
            }
        }
        return out;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Label> label;
    std::shared_ptr<Label> badge;
    std::shared_ptr<View> standing;
};

TEST_F(PaintedPartTest, LooksOnlyIntoViewsThatReachThePartAndDrawsItAsAWholePicture) {
    render::ScreenCanvas canvas;
    ASSERT_TRUE(canvas.draw(*window, kScale));
    EXPECT_EQ(canvas.viewsEntered(), 7u);
    // The part at the top changes; the group far below changes too, unseen
    // until its own part is painted.
    label->setText("第二帧");
    standing->backgroundColor = Color::rgb(30, 160, 60);
    badge->setText("另一个");
    const auto boxes = canvas.drawParts(*window, kScale, {Rect{0, 0, 200, 60}});
    ASSERT_EQ(boxes.size(), 1u);
    // The window, the label, the holder and its standing subview: the group
    // below and its two subviews are passed over.
    EXPECT_EQ(canvas.viewsEntered(), 4u);
    const int rowsPainted = int(60 * kScale);
    auto fresh = render::renderWindow(*window, kScale);
    ASSERT_EQ(canvas.width(), fresh->pixelWidth());
    const auto& all = fresh->pixels();
    const std::vector<std::uint8_t> freshTop(all.begin(), all.begin() + std::ptrdiff_t(rowsPainted) * canvas.width() * 4);
    EXPECT_TRUE(rows(canvas, 0, rowsPainted) == freshTop);
    // The standing subview shows its new colour in the part.
    EXPECT_EQ(at(*fresh, {160, 20}), (Rgb{30, 160, 60}));
}

// No boxes to paint is a limit like any other: nothing reaches it, so only
// the root is entered, as for a box off the screen.
TEST_F(PaintedPartTest, NoBoxesToPaintLooksIntoNoView) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 600);
    cairo_t* cr = cairo_create(surface);
    render::ImagePainter images;
    const std::vector<Rect> none;
    const std::vector<Rect> offScreen{{1000, 1000, 10, 10}};
    const std::size_t enteredForNone = render::paintView(cr, *window, kScale, true, images, &none);
    const std::size_t enteredOffScreen = render::paintView(cr, *window, kScale, true, images, &offScreen);
    const std::size_t enteredWhole = render::paintView(cr, *window, kScale, true, images);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    EXPECT_EQ(enteredForNone, enteredOffScreen);
    EXPECT_EQ(enteredWhole, 7u);
    EXPECT_LT(enteredForNone, enteredWhole);
}

// A screen where views move, turn, fade and stand far out of their
// parents' boxes: each small part painted over the last frame, as the
// clock runs, shows the pixels of a whole picture taken at that time.
class MovingPartTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        window = std::make_shared<Window>(Rect{0, 0, 300, 400});
        window->backgroundColor = Color::rgb(250, 250, 250);
        // Two boxes of no size, one in the other, far below; the second
        // holds a small square beside it, then one standing up to the top.
        auto holder = std::make_shared<View>(Rect{250, 350, 0, 0});
        auto inner = std::make_shared<View>(Rect{0, 0, 0, 0});
        auto beside = std::make_shared<View>(Rect{0, 0, 10, 10});
        beside->backgroundColor = Color::rgb(90, 90, 90);
        auto standing = std::make_shared<Label>(Rect{-60, -340, 50, 30});
        standing->setText("高处");
        standing->backgroundColor = Color::rgb(200, 40, 40);
        inner->addSubview(beside);
        inner->addSubview(standing);
        holder->addSubview(inner);
        window->addSubview(holder);
        // A turned box, and a half-transparent one whose subview stands out.
        auto turned = std::make_shared<View>(Rect{20, 60, 80, 30});
        turned->backgroundColor = Color::rgb(40, 90, 200);
        turned->setTransform(AffineTransform::rotation(0.4));
        window->addSubview(turned);
        auto faded = std::make_shared<View>(Rect{150, 300, 40, 40});
        faded->alpha = 0.5;
        faded->backgroundColor = Color::rgb(20, 160, 80);
        auto out = std::make_shared<View>(Rect{10, -170, 60, 25});
        out->backgroundColor = Color::rgb(230, 150, 20);
        faded->addSubview(out);
        window->addSubview(faded);
        // A box that clips a long text sliding through it, for ever.
        marquee = std::make_shared<View>(Rect{20, 20, 120, 24});
        marquee->layer().masksToBounds = true;
        auto text = std::make_shared<Label>(Rect{0, 0, 400, 24});
        text->setText("管理的版块：宝马 · 奔驰 · 奥迪 · 大众 · 丰田");
        marquee->addSubview(text);
        window->addSubview(marquee);
        slideForever(*marquee, 4, 280);
        // A square sliding across under the text.
        sliding = std::make_shared<View>(Rect{0, 30, 30, 30});
        sliding->backgroundColor = Color::rgb(120, 40, 160);
        window->addSubview(sliding);
        window->layoutIfNeeded();
        View::animate(2, 0, AnimationOption::CurveLinear, [&] { sliding->setCenter({250, 45}); });
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> marquee;
    std::shared_ptr<View> sliding;
};

TEST_F(MovingPartTest, EachPartPaintedAsTheClockRunsMatchesAWholePicture) {
    render::ScreenCanvas canvas;
    ASSERT_TRUE(canvas.draw(*window, kScale));
    const std::vector<std::pair<const char*, Rect>> parts = {
        {"the text sliding in its box", {20, 20, 120, 24}},
        {"the square sliding under it", {0, 28, 300, 34}},
        {"where the deep label stands", {180, 5, 20, 10}},
        {"the turned box's corner", {90, 85, 12, 12}},
        {"the faded box's subview", {160, 132, 70, 20}},
        {"the top of the screen", {0, 0, 300, 50}},
    };
    for (int step = 0; step < 3; ++step) {
        RunLoop::main().advance(0.35);
        for (const auto& [what, part] : parts) {
            SCOPED_TRACE(std::string(what) + " at step " + std::to_string(step));
            const auto boxes = canvas.drawParts(*window, kScale, {part});
            ASSERT_EQ(boxes.size(), 1u);
            const auto whole = render::renderWindow(*window, kScale);
            ASSERT_EQ(whole->pixelWidth(), canvas.width());
            EXPECT_TRUE(boxOf(canvas, boxes[0]) == boxOf(*whole, boxes[0]));
        }
    }
}

// A small part below a long list looks into the views that reach it and
// enters none of the rest.
TEST_F(MovingPartTest, APaintedPartEntersOnlyTheViewsItTouches) {
    auto list = std::make_shared<View>(Rect{0, 0, 300, 2000});
    for (int i = 0; i < 20; ++i) {
        auto row = std::make_shared<View>(Rect{0, 100.0 * i, 300, 40});
        auto title = std::make_shared<Label>(Rect{10, 5, 200, 30});
        title->setText("第" + std::to_string(i) + "行");
        row->addSubview(title);
        row->addSubview(std::make_shared<View>(Rect{250, 5, 30, 30}));
        list->addSubview(row);
    }
    auto shown = std::make_shared<Window>(Rect{0, 0, 300, 2000});
    shown->addSubview(list);
    shown->layoutIfNeeded();
    render::ScreenCanvas canvas;
    ASSERT_TRUE(canvas.draw(*shown, 1));
    EXPECT_EQ(canvas.viewsEntered(), 2u + 20 * 3);
    // Inside the fourth row's title: the window, the list, that row and its title.
    ASSERT_EQ(canvas.drawParts(*shown, 1, {Rect{20, 312, 40, 16}}).size(), 1u);
    EXPECT_EQ(canvas.viewsEntered(), 4u);
    // The deep label standing out of boxes of no size: through both.
    ASSERT_EQ(canvas.drawParts(*window, kScale, {Rect{190, 10, 10, 10}}).size(), 1u);
    ASSERT_EQ(canvas.drawParts(*window, kScale, {Rect{190, 10, 10, 10}}).size(), 1u);
    EXPECT_EQ(canvas.viewsEntered(), 5u) << "the window, the two boxes of no size, the label and the turned box (drawn, not bounded)";
}

// A long text sliding through a box that clips it, on a card, a label below
// it: frames that draw only the slide draw the text over the kept pixels of
// what lies under it (and what is drawn after it, when anything falls on
// the box), each the pixels of a whole picture taken at that time.
class SlideOverBackdropTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        window = std::make_shared<Window>(Rect{0, 0, 300, 400});
        window->backgroundColor = Color::rgb(250, 250, 250);
        card = std::make_shared<View>(Rect{10, 40, 280, 120});
        card->backgroundColor = Color::rgb(255, 248, 235);
        auto box = std::make_shared<View>(Rect{30, 20, 200, 24});
        box->layer().masksToBounds = true;
        strip = std::make_shared<View>(Rect{0, 0, 200, 24});
        auto text = std::make_shared<Label>(Rect{0, 0, 500, 24});
        text->setText("宝马专区版主 奔驰专区副版主 奥迪专区版主 大众专区副版主");
        strip->addSubview(text);
        box->addSubview(strip);
        card->addSubview(box);
        // Near enough to be looked at, drawing nothing on the box.
        auto below = std::make_shared<Label>(Rect{30, 50, 200, 24});
        below->setText("关注 12 · 粉丝 3");
        card->addSubview(below);
        window->addSubview(card);
        slideForever(*strip, 5, 300);
        window->layoutIfNeeded();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> card;
    std::shared_ptr<View> strip;
    // The box in the window's points.
    const Rect area{40, 60, 200, 24};
};

TEST_F(SlideOverBackdropTest, EachFrameOfTheSlideIsTheWholePicturesPixels) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        // Frames drawn over the kept pixels (else as any part), and views entered for one.
        bool overKept;
        std::size_t entered;
    };
    const std::vector<Case> cases = {
        {"nothing drawn over it: the window, the card, the box, the strip and its text", [] {}, true, 5},
        {"a label drawn over its end",
         [this] {
             auto over = std::make_shared<Label>(Rect{180, 16, 90, 30});
             over->setText("认证车主");
             over->backgroundColor = Color{0.9, 0.2, 0.2, 0.5};
             card->addSubview(over);
         },
         true, 7},
        {"in a half-faded card", [this] { card->alpha = 0.6; }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases.front()) {
            TearDown();
            SetUp();
        }
        c.arrange();
        render::ScreenCanvas canvas;
        ASSERT_TRUE(canvas.draw(*window, kScale));
        for (int step = 0; step < 4; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            RunLoop::main().advance(0.3);
            const auto boxes = canvas.drawSlides(*window, kScale, {{strip.get(), area}});
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(canvas.slidesOverBackdrops(), c.overKept ? 1u : 0u);
            if (c.overKept) {
                EXPECT_EQ(canvas.viewsEntered(), c.entered);
            }
            const auto whole = render::renderWindow(*window, kScale);
            EXPECT_TRUE(boxOf(canvas, boxes[0]) == boxOf(*whole, boxes[0]));
        }
    }
}

// A change elsewhere on the screen (a label's text, a reply's) painted in
// the same frame leaves the pixels kept under the slide in use; a change
// on the slide's box takes them again.  Each frame is the whole picture.
TEST_F(SlideOverBackdropTest, AChangeElsewhereKeepsThePixelsUnderTheSlide) {
    auto counter = std::make_shared<Label>(Rect{20, 300, 200, 24});
    counter->setText("0");
    window->addSubview(counter);
    const Rect counterArea{20, 300, 200, 24};
    render::ScreenCanvas canvas;
    ASSERT_TRUE(canvas.draw(*window, kScale));
    const auto wholeCanvas = [&] {
        return render::ScreenCanvas::Box{0, 0, canvas.width(), canvas.height()};
    };
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        RunLoop::main().advance(0.3);
        counter->setText(std::to_string(step));
        const auto boxes = canvas.drawSlides(*window, kScale, {{strip.get(), area}}, {counterArea});
        EXPECT_EQ(boxes.size(), 2u);
        EXPECT_EQ(canvas.slidesOverBackdrops(), 1u);
        EXPECT_EQ(canvas.backdropsMade(), 1u);
        const auto whole = render::renderWindow(*window, kScale);
        EXPECT_TRUE(boxOf(canvas, wholeCanvas()) == boxOf(*whole, wholeCanvas()));
    }
    // The card under the slide changes: drawn as any part, then kept anew.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE("under, step " + std::to_string(step));
        RunLoop::main().advance(0.3);
        if (step == 0) card->backgroundColor = Color::rgb(230, 240, 255);
        const std::vector<Rect> changed = step == 0 ? std::vector<Rect>{card->frame()} : std::vector<Rect>{};
        canvas.drawSlides(*window, kScale, {{strip.get(), area}}, changed);
        EXPECT_EQ(canvas.slidesOverBackdrops(), step == 0 ? 0u : 1u);
        const auto whole = render::renderWindow(*window, kScale);
        EXPECT_TRUE(boxOf(canvas, wholeCanvas()) == boxOf(*whole, wholeCanvas()));
    }
    EXPECT_EQ(canvas.backdropsMade(), 2u);
}

}  // namespace
}  // namespace kit::testsupport
