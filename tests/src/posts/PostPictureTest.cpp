// Post rows drawn as a person sees them: a text post, one picture, four
// pictures with a clip, a web cover and a topic post under a sticky row,
// and the recommended card; floors with a clip, pictures and the quote of
// a deleted floor.  VANTREL_PICTURES=DIR keeps the pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Json.h"
#include "kit/media/ImageLoader.h"
#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/posts/DiscussCell.h"
#include "src/posts/DiscussDetailCell.h"
#include "src/posts/DiscussionView.h"
#include "src/posts/PostRecommendCell.h"
#include "tests/src/posts/WindowPicture.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace post_picture {

using testsupport::inked;
using testsupport::near;

// Joins the shared author and tag fields with the caller's own. The base ends in a comma, so extra
// must hold at least one member, without outer braces or a trailing comma. A mistake there is not
// reported: the parse fails and the post becomes a null value.
kit::Value post(const std::string& extra) {
    const std::string base = R"({"nickname":"老司机阿杰","car_type":"巡峰 2016款","time_gap":600000,"followCount":1234,
        "icon":"http://img.vantrel.test/avatar/1.jpg",
        "postRefTags":[{"display":1,"postTagName":"自驾游记","postTagId":103,"postTagColor":"#2BBF7A"},
                       {"display":1,"postTagName":"用车养车","postTagId":102,"postTagColor":"#3C9BFF"}],)";
    return kit::json::parse(base + extra + "}").value_or(kit::Value());
}

// Gives every entry its own address, numbered from 0, and sets only the "image" key. With n = 0
// the result is an empty list, not null.
kit::Value images(int n) {
    kit::Value list = kit::Value::array();
    for (int i = 0; i < n; ++i) list.push(kit::Value{{"image", "http://img.vantrel.test/post/" + std::to_string(i) + ".jpg"}});
    return list;
}

class PostPictureTest : public testsupport::ClientTest {
protected:
    // Dereferences the driver, so a test must create it before drawing. The result can be null,
    // which is why each caller asserts it before reading pixels.
    kit::ImagePtr draw(const char* name) { return testsupport::drawWindow(*driver, name); }
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(PostPictureTest, PostRowsAndTheStickyRow) {
    auto host = std::make_shared<kit::ViewController>();
    driver = std::make_unique<kit::testing::Driver>(host);
    auto list = DiscussionView::initWithFrame({0, 0, 375, 667}, false, false);
    host->view()->addSubview(list);
    kit::Value text = post(R"("content":"全程高速为主，平均油耗7.2，后排两个娃睡了一路，空间确实够用。")");
    kit::Value one = post(R"("content":"提车一周小结","isFine":1)");
    one["postImages"] = images(1);
    // The mention starts at 4, after "说说我的", and its six characters include the @ and the blank.
    // The post has no topic, so the position is used unshifted.
    kit::Value four = post(R"("content":"说说我的@澜岳 S5，底盘扎实","voice":"v","vlength":12,
        "postRefCars":[{"cid":2001,"type":1,"cstart":4,"clength":6}])");
    four["postImages"] = images(4);
    // Both arrays are filled before the list is told to show itself; the cells looked up below
    // depend on that order.
    list->topArray = kit::Value::array({post(R"("topic":"【自驾游记】版规与发帖须知")")});
    list->latestArray = kit::Value::array({text, one, four});
    list->showDiscussViewWithAnimate(false);
    auto picture = draw("posts_list.png");
    ASSERT_TRUE(picture);
    const kit::Color white = kit::Color::white();
    // Either the grey or the white is accepted at this point near the left edge, so the check does
    // not depend on whether a gap or a row lies there.
    EXPECT_TRUE(near(picture->pixel(5, 40), kit::Color::rgb(245, 245, 245)) || near(picture->pixel(5, 40), white));
    auto first = std::dynamic_pointer_cast<DiscussCell>(list->discussTable->cellForRow(kit::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(first);
    EXPECT_TRUE(inked(*picture, first->content->frameInWindow(), white)) << "the text is drawn";
    EXPECT_TRUE(inked(*picture, first->nickName->frameInWindow(), white));
    // The only post with a voice is third in latestArray, and it is found at row 3, one more than
    // its index. The next test finds its two posts at rows 1 and 2 in the same way.
    auto clip = std::dynamic_pointer_cast<DiscussCell>(list->discussTable->cellForRow(kit::IndexPath::forRow(0, 3)));
    ASSERT_TRUE(clip && clip->playView);
    const kit::Rect bubble = clip->playView->frameInWindow();
    // Samples one pixel four points inside the right edge, at half height. The tolerance is six
    // steps of 255 per channel, while white differs from this yellow by 51 steps in blue, so a
    // bubble left white would fail.
    EXPECT_TRUE(near(picture->pixel(int(bubble.maxX()) - 4, int(bubble.midY())), kit::Color::rgb(255, 242, 204), 6.0 / 255))
        << "the clip's light yellow body";
    // The clip's length is measured against the yellow body; with white as the background, the
    // body itself could be taken for ink.
    EXPECT_TRUE(inked(*picture, clip->playView->timeLab->frameInWindow(), kit::Color::rgb(255, 242, 204)));
}

TEST_F(PostPictureTest, AWebCoverAndATopicPost) {
    auto host = std::make_shared<kit::ViewController>();
    driver = std::make_unique<kit::testing::Driver>(host);
    auto list = DiscussionView::initWithFrame({0, 0, 375, 667}, false, false);
    host->view()->addSubview(list);
    kit::Value web = post(R"("displayType":1,"htmlContentType":3,"topic":"318 川藏线第七天","content":"天刚亮湖面起雾。",
        "cover":"http://img.vantrel.test/post/cover.jpg")");
    // The content carries the topic opening itself, with the postTheme name between two # signs,
    // so the text label starts with it.
    kit::Value topic = post(R"("postThemeId":7,"postTheme":"自驾318","postThemeColor":"#4EAF50","content":"#自驾318#然乌湖的早晨")");
    topic["postImages"] = images(2);
    list->latestArray = kit::Value::array({web, topic});
    list->showDiscussViewWithAnimate(false);
    auto picture = draw("posts_web_topic.png");
    ASSERT_TRUE(picture);
    auto cover = std::dynamic_pointer_cast<DiscussCell>(list->discussTable->cellForRow(kit::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(cover);
    EXPECT_TRUE(inked(*picture, cover->topicLabel->frameInWindow(), kit::Color::white()));
    const kit::Rect area = cover->imageAreaView->frameInWindow();
    // A centre that is not white shows that something fills the cover box, but not which picture
    // it is.
    EXPECT_FALSE(near(picture->pixel(int(area.midX()), int(area.midY())), kit::Color::white())) << "the cover box";
    auto inTopic = std::dynamic_pointer_cast<DiscussCell>(list->discussTable->cellForRow(kit::IndexPath::forRow(0, 2)));
    ASSERT_TRUE(inTopic);
    const kit::Rect text = inTopic->content->frameInWindow();
    // Only a strip of 60 by 20 at the top left is read, where the opening stands, so ink further
    // along the text cannot make this pass. The check compares with white alone and does not tell
    // green from another colour.
    EXPECT_TRUE(inked(*picture, {text.x, text.y, 60, 20}, kit::Color::white())) << "the green topic opening";
}

TEST_F(PostPictureTest, TheRecommendedCard) {
    auto host = std::make_shared<kit::ViewController>();
    driver = std::make_unique<kit::testing::Driver>(host);
    auto cell = std::make_shared<PostRecommendCell>();
    // The cell stands alone here, with no table to size it, so its frame is set by hand. It comes
    // before the post because the picture squares are measured against the width of 375.
    cell->setFrame({0, 0, 375, 260});
    kit::Value d = post(R"("content":"露营装备清单，车顶帐篷值不值","voice":"v","vlength":8,
        "postTagRecommend":{"tag":"自驾游记","id":103,"tagColor":"#2BBF7A"})");
    d["postImages"] = images(3);
    cell->setRecommendPost(std::make_shared<DiscussPost>(d));
    host->view()->addSubview(cell);
    auto picture = draw("posts_recommend.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(cell->recommendPlate->number->text(), "自驾游记");
    EXPECT_TRUE(inked(*picture, cell->recommendPlate->number->frameInWindow(), kit::Color::white()));
    EXPECT_TRUE(inked(*picture, cell->content->frameInWindow(), kit::Color::white()));
    EXPECT_EQ(cell->imageAreaView->subviews().size(), 3u);
    // The side is a quarter of the width left after 56 points, even with three pictures: (375 -
    // 56) / 4 = 79.75.
    const double s = (375.0 - 56) / 4;
    EXPECT_EQ(cell->imageAreaView->subviews()[0]->frame().size(), (kit::Size{s, s})) << "one square per picture";
}

TEST_F(PostPictureTest, FloorsWithAClipPicturesAndQuotes) {
    auto host = std::make_shared<kit::ViewController>();
    driver = std::make_unique<kit::testing::Driver>(host);
    // The first floor has a clip and two pictures, the second quotes floor 1 with qDisplay 0. The
    // quoted text is still in the data, and the check below looks for ink only, so it does not
    // show which words were drawn.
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
        // The post goes in before the height is asked for, since rowHeight reads it back from the
        // cell.
        cell->setPost(std::make_shared<DiscussCommentPost>(
            DiscussCommentPost::initWithData(kit::json::parse(row).value_or(kit::Value()))));
        const double h = DiscussDetailCell::rowHeight(*cell->post());
        cell->setFrame({0, y, 375, h});
        // Adds one point between floors, so a cell of height h at 0 is followed by one at h + 1.
        y += h + 1;
        host->view()->addSubview(cell);
        cells.push_back(cell);
    }
    driver->advance(1);
    driver->advance(1);
    // Scale 1 makes one point one pixel, so the window frames below can be used directly to read
    // the picture.
    auto picture = kit::render::renderWindow(*driver->window(), 1);
    ASSERT_TRUE(picture);
    // The file is written only when the variable is set; the checks run either way.
    if (const char* dir = std::getenv("VANTREL_PICTURES")) kit::render::writePng(*picture, std::string(dir) + "/floors.png");
    const kit::Color white = kit::Color::white();
    EXPECT_TRUE(inked(*picture, cells[0]->contentLabel->frameInWindow(), white)) << "the text is drawn";
    EXPECT_TRUE(inked(*picture, cells[0]->numberLabel->frameInWindow(), white)) << "1楼";
    EXPECT_TRUE(inked(*picture, cells[0]->zanBtn->frameInWindow(), white)) << "heart and count";
    // Stops the test when the second floor has no quote view, before its label is read.
    ASSERT_TRUE(cells[1]->lineView);
    EXPECT_TRUE(inked(*picture, cells[1]->responseLabel->frameInWindow(), kit::Color::rgb(245, 245, 245)))
        << "the quote of a deleted floor";
}

}  // namespace post_picture
}  // namespace client
