// Floors drawn as a person sees them: a floor with a car line, a clip and
// pictures, and one quoting a deleted floor, stacked by their row heights.
// VANTREL_PICTURES=DIR keeps the picture.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "kit/foundation/Json.h"
#include "kit/media/ImageLoader.h"
#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/posts/DiscussDetailCell.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace floor_picture {

// Alpha is left out of the comparison, and one channel outside the tolerance is enough to make two
// colours differ. A difference equal to the tolerance still matches.
bool near(kit::Color a, kit::Color b, double tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Counts the pixels that differ from the background and asks for more than ten, so a few stray
// ones do not pass as drawn content. Edges are cut to whole numbers and the far edge is excluded,
// which makes an empty rectangle come out as not inked. Window coordinates serve directly as pixel
// positions, which holds only for a picture rendered at scale 1.
bool inked(const kit::Image& picture, const kit::Rect& r, kit::Color background) {
    int marks = 0;
    for (int y = int(r.y); y < int(r.maxY()); ++y) {
        for (int x = int(r.x); x < int(r.maxX()); ++x) marks += near(picture.pixel(x, y), background, 0.1) ? 0 : 1;
    }
    return marks > 10;
}

class FloorPictureTest : public testsupport::ClientTest {
protected:
    // The driver goes before the base class tears down. Left to the member's own destructor, it
    // would outlive ClientTest::TearDown.
    void TearDown() override {
        driver.reset();
        ClientTest::TearDown();
    }
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(FloorPictureTest, FloorsWithAClipPicturesAndQuotes) {
    auto host = std::make_shared<kit::ViewController>();
    driver = std::make_unique<kit::testing::Driver>(host);
    const char* rows[] = {
        R"({"index":1,"nickname":"小鹿跑山","car_type":"澜岳 S5 2019款","time_gap":300000,"favourites":12,
            "content":"同款车开了两年，高速稳，油耗七个多。","voice":"v","vlength":9,
            "postFollowImages":[{"imageMid":"http://img.vantrel.test/post/a.jpg"},{"imageMid":"http://img.vantrel.test/post/b.jpg"}]})",
        R"({"index":2,"nickname":"老司机阿杰","time_gap":120000,"favourites":1234,"content":"楼上说得对。",
            "qIndex":1,"qNickname":"小鹿跑山","qContent":"高速稳","qDisplay":0})",
    };
    double y = 0;
    std::vector<std::shared_ptr<DiscussDetailCell>> cells;
    for (const char* row : rows) {
        auto cell = std::make_shared<DiscussDetailCell>();
        cell->setPost(std::make_shared<DiscussCommentPost>(
            DiscussCommentPost::initWithData(kit::json::parse(row).value_or(kit::Value()))));
        // The height is worked out from the post alone, so the post must be set first. The next
        // floor then starts one point below this one.
        const double h = DiscussDetailCell::rowHeight(*cell->post());
        cell->setFrame({0, y, 375, h});
        y += h + 1;
        host->view()->addSubview(cell);
        cells.push_back(cell);
    }
    driver->advance(1);
    driver->advance(1);
    auto picture = kit::render::renderWindow(*driver->window(), 1);
    ASSERT_TRUE(picture);
    if (const char* dir = std::getenv("VANTREL_PICTURES")) kit::render::writePng(*picture, std::string(dir) + "/floors.png");
    const kit::Color white = kit::Color::white();
    EXPECT_TRUE(inked(*picture, cells[0]->contentLabel->frameInWindow(), white)) << "the text is drawn";
    EXPECT_TRUE(inked(*picture, cells[0]->numberLabel->frameInWindow(), white)) << "1楼";
    EXPECT_TRUE(inked(*picture, cells[0]->zanBtn->frameInWindow(), white)) << "heart and count";
    // The quote is tested against its grey box rather than white. At a tolerance of 0.1 white
    // counts as background here too, being only 10/255 or about 0.04 away, so only clearly darker
    // or coloured pixels are ink.
    ASSERT_TRUE(cells[1]->lineView);
    EXPECT_TRUE(inked(*picture, cells[1]->responseLabel->frameInWindow(), kit::Color::rgb(245, 245, 245)))
        << "the quote of a deleted floor";
}

}  // namespace floor_picture
}  // namespace client
