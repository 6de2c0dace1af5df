/*
 * Draws list controls into an image at two pixels per point and checks them by the colour at
 * chosen points and by how many pixels of a region come close to a colour. A test adds a control
 * to the blank screen, drives it by a tap, a progress value or the clock, then calls picture(),
 * which lets the screen settle before drawing. Positions are in screen points, so an expected
 * place is the control's origin plus its own layout. Comparisons take a tolerance because rounded
 * corners and glyph edges blend two colours.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "src/ui/Letterrail.h"
#include "src/ui/RovoSegment.h"
#include "src/ui/UNScrollLabel.h"
#include "tests/src/ui/ControlPicture.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

using testsupport::countLike;
using testsupport::nearRgb;
using testsupport::pixelAt;
using testsupport::Rgb;

// These repeat the colours segmentOnBar sets: night for the bar, yellow for the selected title and
// the underline, grey for the other titles. Change them together, or the counts look for a colour
// that is never drawn.
const Rgb kNight{4, 19, 27};
const Rgb kWhite{255, 255, 255};
const Rgb kYellowRgb{255, 205, 52};
const Rgb kGreyRgb{168, 168, 168};

class ListControlPicture : public testsupport::BlankScreenTest {
protected:
    kit::ImagePtr picture() {
        driver->settle();
        auto image = kit::render::renderWindow(*driver->window(), 2);
        // With the variable set, each picture is also written out as test name, dash, number. The
        // counter belongs to the fixture, which is new for each test, so numbering starts at 1
        // every time and several pictures of one test don't overwrite each other.
        if (const char* dir = std::getenv("VANTREL_PICTURE_DIR")) {
            kit::render::writePng(*image, std::string(dir) + "/" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                              "-" + std::to_string(++shots) + ".png");
        }
        return image;
    }
    std::shared_ptr<kit::View> screen() { return driver->window()->rootViewController()->view(); }
    int shots = 0;
};

// A navigation-coloured bar holding a 320 x 44 segment at (20, 10).
std::shared_ptr<RovoSegment> segmentOnBar(kit::View& screen, std::int64_t type) {
    auto bar = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 64});
    bar->backgroundColor = kit::Color::rgb(4, 19, 27);
    screen.addSubview(bar);
    auto segment = RovoSegment::lceSwitchCGRect({20, 10, 320, 44});
    segment->setNormalColor(kit::Color::rgb(168, 168, 168));
    segment->setSelectedColor(kit::Color::rgb(255, 205, 52));
    segment->setTitleArray({"推荐", "最新", "专区", "问答"});
    // Type 0 draws the white pill behind the title and type 1 the yellow line under it, as the two
    // segment tests expect. Four titles share 320 points, so each is 80 wide and title i starts at
    // x 20 + 80 * i.
    segment->setSliderType(type);
    segment->setProgress(0);
    bar->addSubview(segment);
    return segment;
}

TEST_F(ListControlPicture, ThePillSitsBehindTheChosenTitle) {
    segmentOnBar(*screen(), 0);
    ASSERT_TRUE(driver->tap("专区"));
    auto shot = picture();

    // The pill spans x 180 ... 260 and y 17 ... 47 on the screen.
    EXPECT_TRUE(nearRgb(pixelAt(*shot, {186, 32}), kWhite)) << "inside the pill, left of the text";
    EXPECT_TRUE(nearRgb(pixelAt(*shot, {220, 19}), kWhite));
    // Half a point inside the pill's box, where a square corner would be white. The wide tolerance
    // of 40 allows for some white blended in along the curve.
    EXPECT_TRUE(nearRgb(pixelAt(*shot, {180.5, 17.5}), kNight, 40)) << "the rounded corner";
    EXPECT_TRUE(nearRgb(pixelAt(*shot, {26, 32}), kNight)) << "no pill under the first title";
    // The chosen title is yellow on the pill; the others grey on the bar.
    EXPECT_GT(countLike(*shot, {200, 20, 40, 24}, kYellowRgb), 20);
    // The region from x 20 to 180 is exactly the first two titles, so yellow here would mean that
    // a title other than the tapped one was coloured as selected.
    EXPECT_EQ(countLike(*shot, {20, 10, 160, 44}, kYellowRgb), 0);
    EXPECT_GT(countLike(*shot, {40, 20, 40, 24}, kGreyRgb), 20);
    EXPECT_EQ(countLike(*shot, {20, 10, 160, 44}, kWhite), 0);
}

TEST_F(ListControlPicture, TheUnderlineFollowsTheSwipe) {
    auto segment = segmentOnBar(*screen(), 1);
    segment->setProgress(1.5f);
    auto shot = picture();
    // Half way between titles 1 and 2: from x 20 + 120 to 20 + 200, at y 52 ... 54.
    EXPECT_TRUE(nearRgb(pixelAt(*shot, {145, 53}), kYellowRgb));
    // The four samples sit 5 points either side of the line's ends: 145 and 215 inside 140 ...
    // 220, 135 and 225 outside. A line that stuck to a whole title, at 100 ... 180 or 180 ... 260,
    // would fail at least one of them.
    EXPECT_TRUE(nearRgb(pixelAt(*shot, {215, 53}), kYellowRgb));
    EXPECT_TRUE(nearRgb(pixelAt(*shot, {135, 53}), kNight));
    EXPECT_TRUE(nearRgb(pixelAt(*shot, {225, 53}), kNight));
    EXPECT_TRUE(nearRgb(pixelAt(*shot, {145, 50}), kNight)) << "two points high";
    EXPECT_EQ(countLike(*shot, {0, 0, 375, 50}, kWhite), 0) << "no pill";
}

// Feeds the rail, the section headers and the cells from one vector, so a letter's place in the
// strip is also its section number. Each section has 4 rows, and at() throws on a section outside
// the list instead of reading past it.
class LetterPictureList : public LetterrailDelegate {
public:
    std::vector<std::string> sectionIndexTitlesForABELTableView(Letterrail&) override { return letters; }
    std::string titleString(int section) override { return letters.at(std::size_t(section)); }
    int numberOfSections(kit::TableView&) override { return int(letters.size()); }
    int numberOfRows(kit::TableView&, int) override { return 4; }
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override {
        auto cell = table.dequeueReusableCell("brand", ip);
        cell->textLabel()->setText(letters.at(std::size_t(ip.section)) + " 品牌 " + std::to_string(ip.row + 1));
        return cell;
    }
    std::optional<std::string> titleForHeader(kit::TableView&, int section) override {
        return letters.at(std::size_t(section));
    }
    std::vector<std::string> letters{"A", "B", "C", "D", "F", "G", "H", "J", "K", "L", "M", "N"};
};

TEST_F(ListControlPicture, TheLetterOverlayShowsWhileTouchedAndGoesAfterItsTime) {
    auto list = std::make_shared<LetterPictureList>();
    auto rail = std::make_shared<Letterrail>(kit::Rect{0, 0, 375, 667});
    screen()->addSubview(rail);
    rail->setDelegate(list);
    ASSERT_TRUE(driver->tap(rail->tableViewIndex->letterLabels()[5]));  // "G"
    auto shot = picture();

    // The circle of 90 points at (142.5, 288.5): 0.9 of RGB 18, 29, 45 over the white table.
    const Rgb overlay{42, 52, 66};
    // White shows through by a tenth: 0.9 * 18 + 25.5 gives 42, and likewise 52 and 66. The
    // circle's centre is (187.5, 333.5) with radius 45, so these two samples, 37.5 left and 41.5
    // above, are inside it yet clear of the letter. The next one, about 61 points away, is in the
    // box but outside the circle.
    EXPECT_TRUE(nearRgb(pixelAt(*shot, {150, 333.5}), overlay, 4));
    EXPECT_TRUE(nearRgb(pixelAt(*shot, {187.5, 292}), overlay, 4));
    EXPECT_FALSE(nearRgb(pixelAt(*shot, {144, 290}), overlay, 20)) << "outside the circle's corner";
    EXPECT_GT(countLike(*shot, {172.5, 318.5, 30, 30}, kWhite, 30), 30) << "the white letter";
    // The strip's grey letters along the right edge.
    EXPECT_GT(countLike(*shot, {340, 0, 35, 667}, {153, 153, 153}, 20), 50);

    // It stays 0.4 s after the lift, then fades for 0.4 s.
    driver->advance(0.4);
    // The narrow tolerance of 4 would miss an overlay that had already begun to fade. The next
    // step brings the total to 0.85 s, just past the 0.8 s of waiting and fading.
    EXPECT_GT(countLike(*picture(), {142.5, 288.5, 90, 90}, overlay, 4), 1000);
    driver->advance(0.45);
    auto after = picture();
    EXPECT_EQ(countLike(*after, {142.5, 288.5, 90, 90}, overlay, 4), 0);
}

TEST_F(ListControlPicture, TheRunningTextStaysInsideItsBox) {
    screen()->backgroundColor = kit::Color::white();
    auto label = std::make_shared<UNScrollLabel>(kit::Rect{40, 100, 200, 30});
    label->setFont(kit::Font::system(20));
    screen()->addSubview(label);
    // Twenty full-width characters at 20 points are far wider than the 200-point box, which is
    // what makes the label run.
    label->setTitle("车友会的签名：今天也要开开心心地去自驾游", true);
    ASSERT_TRUE(label->isAnimating());
    auto shot = picture();

    const Rgb black{0, 0, 0};
    EXPECT_GT(countLike(*shot, {40, 100, 200, 30}, black, 60), 100) << "the text shows in the box";
    EXPECT_EQ(countLike(*shot, {240, 95, 135, 40}, black, 60), 0) << "nothing runs past its right side";
    EXPECT_EQ(countLike(*shot, {0, 95, 40, 40}, black, 60), 0) << "nor past its left side";
    EXPECT_TRUE(nearRgb(pixelAt(*shot, {41, 101}), {255, 128, 0}, 2)) << "orange until the owner says otherwise";
}

// The running text is drawn where it stands on the clock: after a second the
// glyphs seen at x are those first seen further right by what it ran.
TEST_F(ListControlPicture, TheRunningTextMovesOnTheClock) {
    screen()->backgroundColor = kit::Color::white();
    auto label = std::make_shared<UNScrollLabel>(kit::Rect{40, 100, 200, 30});
    label->setFont(kit::Font::system(20));
    label->setTextColor(kit::Color::black());
    screen()->addSubview(label);
    const std::string text = "车友会的签名：今天也要开开心心地去自驾游";
    label->setTitle(text, true);
    ASSERT_TRUE(label->isAnimating());
    auto first = picture();
    driver->advance(1);
    auto later = picture();

    // The run covers the text and half the box in (text + text + half the box) / 60 seconds.
    const double w = kit::TextMetrics::width(text, kit::Font::system(20));
    // Speed is distance over time: (w + 100) points in (2w + 100) / kSpeed seconds. With w = 400
    // and 60 for kSpeed that is 60 * 500 / 900, about 33 points in the one second advanced.
    const double shift = UNScrollLabel::kSpeed * (w + 100) / (2 * w + 100);
    const Rgb black{0, 0, 0};
    const int before = countLike(*first, {40 + shift, 100, 100, 30}, black, 60);
    const int after = countLike(*later, {40, 100, 100, 30}, black, 60);
    EXPECT_GT(before, 100);
    EXPECT_NEAR(after, before, before / 10) << "the same glyphs, " << shift << " points further left";
    // The two counts above could also agree for evenly spread text that stood still. Comparing the
    // same 40 points at both times shows that it did move.
    EXPECT_NE(countLike(*first, {40, 100, 40, 30}, black, 60), countLike(*later, {40, 100, 40, 30}, black, 60));
}

}  // namespace
}  // namespace client
