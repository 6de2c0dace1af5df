// The screen check on small screens built for it: each kind of fault is
// found with the view and frame it concerns, and a tidy screen has none.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/render/ScreenCheck.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace {

using render::ScreenCheck;

std::shared_ptr<Label> textAt(const Rect& frame, const std::string& text) {
    auto l = std::make_shared<Label>(frame);
    l->setText(text);
    l->font = Font::system(15);
    l->textColor = Color::rgb(51, 51, 51);
    return l;
}

// A round glyph of one colour on a clear square.
ImagePtr roundGlyph(Color color, int side = 24) {
    std::vector<std::uint8_t> px(std::size_t(side * side * 4), 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double dx = x + 0.5 - side / 2.0, dy = y + 0.5 - side / 2.0;
            if (dx * dx + dy * dy > side * side / 4.0 * 0.8) continue;
            auto* p = &px[std::size_t((y * side + x) * 4)];
            p[0] = std::uint8_t(color.red255());
            p[1] = std::uint8_t(color.green255());
            p[2] = std::uint8_t(color.blue255());
            p[3] = 255;
        }
    }
    return Image::fromPixels(side, side, std::move(px));
}

class ScreenCheckTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        window = std::make_shared<Window>();
        page = std::make_shared<View>(window->bounds());
        page->backgroundColor = Color::white();
        window->addSubview(page);
    }
    std::vector<std::string> kinds() {
        std::vector<std::string> out;
        for (const auto& f : ScreenCheck::run(window)) out.push_back(f.kind + " " + f.view);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<View> page;
};

TEST_F(ScreenCheckTest, ATidyScreenHasNoFindings) {
    page->addSubview(textAt({20, 100, 200, 22}, "车友社区"));
    page->addSubview(textAt({20, 130, 200, 22}, "热门话题"));
    auto icon = std::make_shared<ImageView>(Rect{250, 100, 24, 24});
    icon->image = roundGlyph(Color::rgb(200, 90, 0));
    page->addSubview(icon);
    // A dimmed pop-up over the page may cover it.
    auto dim = std::make_shared<View>(window->bounds());
    dim->backgroundColor = Color{0, 0, 0, 0.4};
    auto card = std::make_shared<View>(Rect{40, 80, 295, 200});
    card->backgroundColor = Color::white();
    card->addSubview(textAt({20, 20, 200, 22}, "签到成功"));
    dim->addSubview(card);
    window->addSubview(dim);
    EXPECT_EQ(kinds(), std::vector<std::string>{});
}

TEST_F(ScreenCheckTest, EachFaultIsFound) {
    // Two texts over each other.
    page->addSubview(textAt({20, 100, 200, 22}, "车友社区"));
    page->addSubview(textAt({30, 104, 200, 22}, "热门话题"));
    // A text cut by a view too narrow for it.
    page->addSubview(textAt({20, 160, 40, 22}, "屏蔽此人的帖子"));
    // A dark glyph on a dark bar.
    auto bar = std::make_shared<View>(Rect{0, 600, 375, 49});
    bar->backgroundColor = Color::rgb(4, 19, 27);
    auto dark = std::make_shared<ImageView>(Rect{20, 12, 24, 24});
    dark->image = roundGlyph(Color::rgb(51, 51, 51));
    bar->addSubview(dark);
    page->addSubview(bar);
    // A text under an opaque picture.
    page->addSubview(textAt({20, 220, 200, 22}, "99/100"));
    auto dial = std::make_shared<ImageView>(Rect{10, 210, 120, 40});
    dial->image = Image::filled(Color::rgb(200, 90, 0), {120, 40});
    page->addSubview(dial);
    // A text of no width, and one past the screen's right edge.
    page->addSubview(textAt({20, 300, 0, 22}, "无宽"));
    page->addSubview(textAt({340, 340, 100, 22}, "出界"));

    const auto found = ScreenCheck::run(window);
    std::vector<std::string> lines;
    for (const auto& f : found) lines.push_back(f.line());
    auto has = [&](const std::string& part) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("overlap  Label \"热门话题\" (30,104 200x22) over Label \"车友社区\""));
    EXPECT_TRUE(has("cut  Label \"屏蔽此人的帖子\" (20,160 40x22)"));
    EXPECT_TRUE(has("contrast  ImageView image=<pixels 24x24> (20,612 24x24) 1."));
    EXPECT_TRUE(has("covered  Label \"99/100\" (20,220 200x22) under ImageView"));
    EXPECT_TRUE(has("empty  Label \"无宽\" (20,300 0x22)"));
    EXPECT_TRUE(has("offscreen  Label \"出界\" (340,340 100x22)"));
    EXPECT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);

    // The same glyph in white reads on the bar.
    dark->image = roundGlyph(Color::white());
    for (const auto& f : ScreenCheck::run(window)) EXPECT_NE(f.kind, "contrast") << f.line();
}

TEST_F(ScreenCheckTest, ContrastFollowsTheStandardRatio) {
    EXPECT_NEAR(ScreenCheck::contrast(Color::black(), Color::white()), 21, 0.01);
    EXPECT_NEAR(ScreenCheck::contrast(Color::rgb(128, 128, 128), Color::white()), 3.95, 0.05);
    EXPECT_NEAR(ScreenCheck::contrast(Color::white(), Color::white()), 1, 0.001);
}

}  // namespace
}  // namespace kit::testsupport
