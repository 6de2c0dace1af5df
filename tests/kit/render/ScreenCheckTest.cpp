// The screen check on small screens built for it: each kind of fault is
// found with the view and frame it concerns, and a tidy screen has none.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/render/ScreenCheck.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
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
    page->addSubview(textAt({340, 340, 100, 22}, "出界的文字"));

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
    EXPECT_TRUE(has("offscreen  Label \"出界的文字\" (340,340 100x22)"));
    EXPECT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);

    // The same glyph in white reads on the bar.
    dark->image = roundGlyph(Color::white());
    for (const auto& f : ScreenCheck::run(window)) EXPECT_NE(f.kind, "contrast") << f.line();
}

// A view drawn that the screen's own account leaves out is named (the
// outermost one, not what lies in it again); the same view held is no fault.
TEST_F(ScreenCheckTest, AViewDrawnThatTheAccountLeavesOutIsFound) {
    auto note = std::make_shared<View>(Rect{80, 560, 215, 36});
    note->backgroundColor = Color::rgb(255, 205, 52);
    note->addSubview(textAt({10, 7, 195, 22}, "成功签到"));
    page->addSubview(note);
    // An account that goes by the values set, faded out at once.
    auto asSet = [&](const View& v) {
        for (const View* p = &v; p; p = p->superview().get()) {
            if (p->alpha < 0.01) return false;
        }
        return true;
    };
    window->makeKeyAndVisible();  // animations run in a window on the screen
    View::animate(0.6, 0, AnimationOption::CurveLinear, [&] { note->alpha = 0; });
    std::vector<std::string> found;
    for (const auto& f : ScreenCheck::run(window, asSet)) found.push_back(f.kind + " " + f.view);
    EXPECT_EQ(found, std::vector<std::string>{"unlisted View"});
    EXPECT_EQ(ScreenCheck::run(window, [](const View&) { return true; }).size(), 0u);
    RunLoop::main().advance(0.7);
    EXPECT_EQ(ScreenCheck::run(window, asSet).size(), 0u) << "faded out, no longer drawn";
}

// What the screen does not show is no fault: a text wholly under a panel, a
// text under a panel's own text, a picture under an opaque picture, a narrow
// text in a box wider than the screen's edge, a page parked off the screen,
// a long text in no colour over a text (a name kept for finding a picture),
// and rows under a bar that their list can scroll them out from.
TEST_F(ScreenCheckTest, WhatTheScreenDoesNotShowIsNoFault) {
    page->addSubview(textAt({20, 100, 200, 22}, "浏览记录"));
    auto hiddenIcon = std::make_shared<ImageView>(Rect{250, 160, 24, 24});
    hiddenIcon->image = roundGlyph(Color::rgb(250, 250, 250));
    page->addSubview(hiddenIcon);
    auto panel = std::make_shared<View>(Rect{0, 90, 375, 60});
    panel->backgroundColor = Color::white();
    panel->addSubview(textAt({30, 14, 200, 22}, "澜岳"));
    page->addSubview(panel);
    auto photo = std::make_shared<ImageView>(Rect{240, 152, 40, 40});
    photo->image = Image::filled(Color::rgb(30, 120, 200), {40, 40});
    page->addSubview(photo);
    auto index = textAt({340, 200, 45, 15}, "A");
    index->textAlignment = TextAlignment::Center;
    page->addSubview(index);
    page->addSubview(textAt({400, 240, 100, 22}, "停在屏外"));
    page->addSubview(textAt({20, 250, 200, 22}, "相册"));
    auto name = textAt({20, 250, 40, 22}, "IMG_10001.png");
    name->textColor = Color::clear();
    page->addSubview(name);

    auto list = std::make_shared<ScrollView>(Rect{0, 300, 375, 300});
    list->setContentSize({375, 600});
    list->addSubview(textAt({20, 280, 200, 22}, "第八行"));
    page->addSubview(list);
    auto bar = std::make_shared<View>(Rect{0, 560, 375, 40});
    bar->backgroundColor = Color::rgb(245, 245, 245);
    page->addSubview(bar);
    EXPECT_EQ(kinds(), std::vector<std::string>{});

    // At the list's end the row stays under the bar: that one is covered.
    list->setContentSize({375, 610});
    list->setContentOffset({0, 310});
    list->subviews().front()->setFrame({20, 580, 200, 22});
    EXPECT_EQ(kinds(), std::vector<std::string>{"covered Label \"第八行\""});
}

// Names and comments come in every script people write: each has a font
// and reads.  A character that no font has is drawn as a box, which no one
// reads: the check names it.
TEST_F(ScreenCheckTest, TextInAScriptWithNoFontIsUnreadable) {
    const std::vector<std::string> written = {
        "สมชาย ใจดี",   "राहुल शर्मा",   "আমার নাম",  "தமிழ்செல்வன்", "తెలుగు",     "ಕನ್ನಡ",        "മലയാളം",
        "ગુજરાતી",      "ਪੰਜਾਬੀ",        "ଓଡ଼ିଆ",      "සිංහල",        "ខ្មែរ",        "မြန်မာ",       "ພາສາລາວ",
        "محمد علي",     "שלום",         "Ελληνικά",  "Привет",       "Հայերեն",    "ქართული",     "Tiếng Việt",
        "김민준",        "さくら",        "车友王师傅",
    };
    for (std::size_t i = 0; i < written.size(); ++i) {
        page->addSubview(textAt({20 + 180 * double(i % 2), 20 + 26 * double(i / 2), 170, 22}, written[i]));
    }
    for (const auto& f : ScreenCheck::run(window)) EXPECT_NE(f.kind, "unreadable") << f.line();

    for (const auto& v : std::vector<std::shared_ptr<View>>(page->subviews())) v->removeFromSuperview();
    page->addSubview(textAt({20, 100, 200, 22}, "阿贝贝 ሰላም"));
    const auto found = ScreenCheck::run(window);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line(), "unreadable  Label \"阿贝贝 ሰላም\" (20,100 200x22) no font for U+1230 U+120B U+121D");
}

TEST_F(ScreenCheckTest, ContrastFollowsTheStandardRatio) {
    EXPECT_NEAR(ScreenCheck::contrast(Color::black(), Color::white()), 21, 0.01);
    EXPECT_NEAR(ScreenCheck::contrast(Color::rgb(128, 128, 128), Color::white()), 3.95, 0.05);
    EXPECT_NEAR(ScreenCheck::contrast(Color::white(), Color::white()), 1, 0.001);
}

}  // namespace
}  // namespace kit::testsupport
