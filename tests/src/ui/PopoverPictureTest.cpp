#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "src/ui/Beakpane.h"
#include "src/ui/DUBubbleView.h"
#include "src/ui/GDPopoverView.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

// Pictures of the drawn bubbles: where their arrows and tips land, which a
// frame alone does not show.
class PopoverPicture : public testsupport::BlankScreenTest {
protected:
    void SetUp() override {
        BlankScreenTest::SetUp();
        page = driver->window()->rootViewController()->view();
        page->backgroundColor = kit::Color::rgb(30, 60, 90);
    }
    kit::ImagePtr picture() {
        driver->settle();
        auto image = kit::render::renderWindow(*driver->window(), 2);
        if (const char* dir = std::getenv("VANTREL_PICTURES")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            kit::render::writePng(*image, std::string(dir) + "/" + info->name() + ".png");
        }
        return image;
    }
    static kit::Color at(const kit::Image& image, kit::Point p) {
        return image.pixel(int(std::floor(p.x * image.scale())), int(std::floor(p.y * image.scale())));
    }
    static bool near(kit::Color c, int r, int g, int b, int tolerance = 4) {
        return std::abs(c.red255() - r) <= tolerance && std::abs(c.green255() - g) <= tolerance &&
               std::abs(c.blue255() - b) <= tolerance;
    }
    bool isPage(kit::Color c) { return near(c, 30, 60, 90); }
    static int countUnlikeYellow(const kit::Image& image, const kit::Rect& r) {
        int count = 0;
        for (double y = r.y; y < r.maxY(); y += 0.5) {
            for (double x = r.x; x < r.maxX(); x += 0.5) {
                if (!near(at(image, {x, y}), 255, 205, 52, 30)) ++count;
            }
        }
        return count;
    }
    std::shared_ptr<kit::View> page;
};

TEST_F(PopoverPicture, TheBeakpaneArrowPointsAtItsSpotFromAboveAndBelow) {
    auto container = std::make_shared<kit::View>(kit::Rect{0, 100, 375, 400});
    page->addSubview(container);
    auto content = std::make_shared<kit::View>(kit::Rect{0, 0, 120, 50});
    auto below = Beakpane::popover();
    below->setApplyShadow(false);
    below->setBackgroundColor(kit::Color::rgb(250, 120, 20));
    below->showAtPoint({40, 20}, Beakpane::kBelow, content, container);
    auto content2 = std::make_shared<kit::View>(kit::Rect{0, 0, 120, 50});
    auto above = Beakpane::popover();
    above->setApplyShadow(false);
    above->setBackgroundColor(kit::Color::rgb(250, 120, 20));
    above->showAtPoint({300, 300}, Beakpane::kAbove, content2, container);
    auto image = picture();

    // Below: pushed to x 10, the arrow on the top edge over x 40 (window y 120..129).
    EXPECT_EQ(below->frame(), (kit::Rect{10, 20, 120, 59}));
    EXPECT_TRUE(near(at(*image, {40, 127}), 250, 120, 20));       // in the arrow, near its base
    EXPECT_TRUE(isPage(at(*image, {20, 124})));                   // beside the arrow, above the box
    EXPECT_TRUE(isPage(at(*image, {110, 124})));
    EXPECT_TRUE(near(at(*image, {70, 150}), 250, 120, 20));       // the box
    EXPECT_TRUE(isPage(at(*image, {70, 181})));                   // under the box
    // Above: x 240..360, the arrow on the bottom edge under x 300 (window y 391..400).
    EXPECT_EQ(above->frame(), (kit::Rect{240, 241, 120, 59}));
    EXPECT_TRUE(near(at(*image, {300, 393}), 250, 120, 20));
    EXPECT_TRUE(isPage(at(*image, {250, 396})));
    EXPECT_TRUE(isPage(at(*image, {350, 396})));
    EXPECT_TRUE(isPage(at(*image, {300, 402})));
    EXPECT_TRUE(near(at(*image, {260, 345}), 250, 120, 20));
}

TEST_F(PopoverPicture, RoundedBeakpaneCornersShowThePageBehind) {
    auto content = std::make_shared<kit::View>(kit::Rect{0, 0, 100, 60});
    auto pane = Beakpane::popover();
    pane->setApplyShadow(false);
    pane->cornerRadius = 12;
    pane->showAtPoint({200, 300}, Beakpane::kBelow, content, page);
    auto image = picture();
    EXPECT_EQ(pane->frame(), (kit::Rect{150, 300, 100, 69}));
    EXPECT_TRUE(isPage(at(*image, {150.5, 309.5})));   // top-left corner, rounded away
    EXPECT_TRUE(isPage(at(*image, {249.5, 368.5})));   // bottom-right corner
    EXPECT_TRUE(near(at(*image, {155, 330}), 255, 255, 255));
    EXPECT_TRUE(near(at(*image, {200, 307}), 255, 255, 255));  // the arrow
}

TEST_F(PopoverPicture, TheHintBubbleTipStandsInTheMiddleOfTheEdgeFacingItsPoint) {
    auto up = std::make_shared<DUBubbleView>("发帖成功", 250, kit::Point{40, 200}, 1);
    auto down = std::make_shared<DUBubbleView>("发帖成功", 250, kit::Point{40, 400}, 2);
    page->addSubview(up);
    page->addSubview(down);
    auto image = picture();
    // Bubble above the point: 72 x 46 ending at y 200, the tip in the middle of its bottom edge.
    EXPECT_EQ(up->frame(), (kit::Rect{40, 154, 72, 46}));
    EXPECT_TRUE(near(at(*image, {76, 198}), 255, 205, 52));
    EXPECT_TRUE(isPage(at(*image, {42, 198})));   // no tip at either end
    EXPECT_TRUE(isPage(at(*image, {110, 198})));
    EXPECT_TRUE(near(at(*image, {105, 185}), 255, 205, 52));
    // Bubble below the point: starting at y 400, the tip in the middle of its top edge.
    EXPECT_EQ(down->frame(), (kit::Rect{40, 400, 72, 46}));
    EXPECT_TRUE(near(at(*image, {76, 402}), 255, 205, 52));
    EXPECT_TRUE(isPage(at(*image, {42, 402})));
    EXPECT_TRUE(isPage(at(*image, {110, 402})));
    // The text is drawn over the picture.
    EXPECT_GT(countUnlikeYellow(*image, {50, 410, 52, 16}), 20);
}

// The bubble is sized by the text's measure and the text is drawn whole in
// it: the same text in a label of the same size on the same yellow matches.
TEST_F(PopoverPicture, TheHintBubbleDrawsItsWholeText) {
    const std::string text = "发帖成功，可在”最新“中查看";
    auto bubble = std::make_shared<DUBubbleView>(text, 300, kit::Point{20, 200}, 1);
    page->addSubview(bubble);
    std::shared_ptr<kit::Label> label;
    for (auto& v : bubble->subviews()) {
        if (auto l = std::dynamic_pointer_cast<kit::Label>(v)) label = l;
    }
    ASSERT_TRUE(label);
    const kit::Rect f = label->frameInWindow();
    auto yellow = std::make_shared<kit::View>(kit::Rect{0, 400, 375, 100});
    yellow->backgroundColor = kit::Color::rgb(255, 205, 52);
    auto same = std::make_shared<kit::Label>(kit::Rect{f.x, 30, f.width, f.height});
    same->font = label->font;
    same->textColor = label->textColor;
    same->numberOfLines = label->numberOfLines;
    same->textAlignment = label->textAlignment;
    same->lineBreakMode = label->lineBreakMode;
    same->setText(text);
    yellow->addSubview(same);
    page->addSubview(yellow);
    auto image = picture();
    int differing = 0;
    for (double y = 0; y < f.height; y += 0.5) {
        for (double x = 0; x < f.width; x += 0.5) {
            kit::Color a = at(*image, {f.x + x, f.y + y}), b = at(*image, {f.x + x, 430 + y});
            if (std::abs(a.red255() - b.red255()) + std::abs(a.green255() - b.green255()) +
                    std::abs(a.blue255() - b.blue255()) > 30) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(countUnlikeYellow(*image, f), 40);
}

TEST_F(PopoverPicture, TheMenuTipTouchesTheShowPointAndTheOutlineIsRed) {
    auto menu = GDPopoverView::initWithPoint({300, 100}, {"分享", "举报此帖"}, {});
    menu->show();
    driver->advance(0.3);
    auto image = picture();
    kit::Rect f = menu->frame();
    ASSERT_EQ(f, (kit::Rect{247, 100, 106, 92}));
    // The tip rises to the point; beside it, above the box, the page shows.
    EXPECT_TRUE(near(at(*image, {300, 104}), 245, 245, 245));
    EXPECT_TRUE(isPage(at(*image, {285, 104})));
    EXPECT_TRUE(isPage(at(*image, {315, 104})));
    // Red outline down the left edge, the grey body inside it (the rows cover the rest).
    kit::Color edge = at(*image, {247.25, 150});
    EXPECT_GT(edge.red255(), 200);
    EXPECT_LT(edge.green255(), 80);
    EXPECT_TRUE(near(at(*image, {248.25, 150}), 245, 245, 245));
    EXPECT_TRUE(isPage(at(*image, {246.5, 150})));
}

}  // namespace
}  // namespace client
