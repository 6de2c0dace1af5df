// The post head in its three layouts: where the text, pictures, clip and
// board strip stand and the head's height that follows, a web body that
// grows pass after pass with one set of views at a time, the notice layout
// without a strip, board and car taps, and the greyed topic opening.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Json.h"
#include "kit/foundation/Screen.h"
#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/posts/DiscussDetailView.h"
#include "src/posts/PostText.h"
#include "src/ui/DiscussImageView.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace discuss_detail_view_test {

// Splices `extra` in behind the base fields, so a key given again there stands second in the
// object. The clip case counts on the later one winning: its "postRefTags":[] must replace the two
// tags of the base. Text that does not parse gives an empty value, not an error.
kit::Value headPost(const std::string& extra) {
    const std::string base = R"({"id":5001,"uid":"10087","nickname":"老司机阿杰","car_type":"巡峰 2016款","time_gap":600000,
        "postRefTags":[{"display":1,"postTagName":"自驾游记","postTagId":103,"postTagColor":"#2BBF7A"},
                       {"display":1,"postTagName":"用车养车","postTagId":102,"postTagColor":"#3C9BFF"}])";
    return kit::json::parse(base + (extra.empty() ? "" : "," + extra) + "}").value_or(kit::Value());
}

// pictureList(2) yields two entries, s0/m0/o0 and s1/m1/o1, so the three sizes of a picture stay
// distinct; n = 0 yields "[]".
std::string pictureList(int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) {
        out += std::string(i ? "," : "") + R"({"image":"s)" + std::to_string(i) + R"(","imageMid":"m)" +
               std::to_string(i) + R"(","imageOriginal":"o)" + std::to_string(i) + R"("})";
    }
    return out + "]";
}

// Writes the taps down in the order they arrive. A board is id and name run together ("102用车养车"),
// a car is id, name and type with blanks between ("2001 澜岳S5 1").
struct HeadTaps : FavouritesSuccess {
    void selectTag(std::int64_t id, const std::string& name) override { told.push_back(std::to_string(id) + name); }
    void selectAsociateCarID(std::int64_t id, const std::string& name, std::int64_t type) override {
        told.push_back(std::to_string(id) + " " + name + " " + std::to_string(type));
    }
    std::vector<std::string> told;
};

class DiscussDetailViewTest : public testsupport::ClientTest {
protected:
    // The driver is let go while the base fixture still stands.
    void TearDown() override {
        driver.reset();
        ClientTest::TearDown();
    }
    // Builds a head in a window of its own. Another call replaces root and driver, so a view from
    // an earlier call can still be measured but no longer takes the driver's taps. The height
    // starts at 0: a test has to call setContentHeight before it reads frames.
    std::shared_ptr<DiscussDetailView> head(const std::string& extra) {
        root = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(root);
        auto view = DiscussDetailView::initWithFrame({0, 9, 375, 0});
        view->setPost(std::make_shared<DiscussDetailPost>(headPost(extra)));
        view->setData(headPost(extra), false);
        root->view()->addSubview(view);
        return view;
    }
    // Looks at direct subviews only and keeps their order, so the expected lists also fix the
    // order in which pictures were added.
    static std::vector<kit::Rect> pictures(const DiscussDetailView& v) {
        std::vector<kit::Rect> out;
        for (const auto& s : v.subviews()) {
            if (std::dynamic_pointer_cast<DiscussImageView>(s)) out.push_back(s->frame());
        }
        return out;
    }
    std::shared_ptr<kit::ViewController> root;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(DiscussDetailViewTest, TextLayoutStacksTextPicturesAndStrip) {
    // 36 is the 13 margin on both sides plus the 10 between columns. C is then 169.5, and the
    // second column starts at 13 + 169.5 + 10 = 192.5.
    const double C = (375.0 - 36) / 2;
    // No text: pictures start at 67 + 10.
    auto empty = head(R"("content":"","postImages":)" + pictureList(1));
    empty->setContentHeight(0);
    EXPECT_DOUBLE_EQ(empty->content->frame().height, 0);
    EXPECT_EQ(pictures(*empty), (std::vector<kit::Rect>{{13, 77, C, C}}));

    // Three pictures: two rows 183.5 apart; the strip after them, 36 high.
    auto three = head(R"("content":"全程高速为主，平均油耗7.2。","postImages":)" + pictureList(3));
    three->setContentHeight(0);
    // The text's bottom is read from the view, so the figures below hold whatever height the font
    // gives the text.
    const double A = three->content->frame().maxY();
    EXPECT_GT(three->content->frame().height, 5);
    EXPECT_EQ(pictures(*three), (std::vector<kit::Rect>{{13, A + 10, C, C}, {192.5, A + 10, C, C},
                                                         {13, A + 10 + 183.5, C, C}}));
    // A row takes 169.5 plus 14 below it, 183.5 in all. Two rows make 367, so the strip starts
    // after the gap under the last row.
    EXPECT_DOUBLE_EQ(three->bottomTagView->frame().y, A + 10 + 367);
    EXPECT_DOUBLE_EQ(three->bottomTagView->frame().height, 36);
    EXPECT_DOUBLE_EQ(three->frame().height, A + 10 + 367 + 36);
    // Layout changes the height alone; the y that the head was given stays.
    EXPECT_DOUBLE_EQ(three->frame().y, 9);

    // A clip moves everything under it; no tags, no strip.
    auto clip = head(R"("content":"听听这声浪","voice":"/voice/1.amr","vlength":10,"postRefTags":[])");
    clip->setContentHeight(0);
    ASSERT_TRUE(clip->playView());
    // The bubble stands 6 under the text. With no strip after it, the head ends 10 below the
    // bubble.
    EXPECT_EQ(clip->playView()->frame(), kit::Rect(13, clip->content->frame().maxY() + 6, 80, 27));
    EXPECT_DOUBLE_EQ(clip->bottomTagView->frame().height, 0);
    EXPECT_DOUBLE_EQ(clip->frame().height, clip->playView()->frame().maxY() + 10);
}

TEST_F(DiscussDetailViewTest, WebPassesReplaceTheirOwnViews) {
    auto web = head(R"("displayType":1,"content":"","voice":"","postImages":)" + pictureList(2));
    web->webView = std::make_shared<kit::WebView>(kit::Rect(0, 62, 375, 60));
    web->addSubview(web->webView);
    // The heights grow as a page does while it loads. A pass that left the previous views in place
    // would show four pictures on the second round and six on the third.
    for (double h : {500.0, 800.0, 1320.0}) {
        web->setContentHeight(h);
        // The web view was made at y 62 and 60 high; the pass moves it to 70 and gives it the
        // reported height. At 500 it ends at 570 and the bubble starts at 576.
        EXPECT_EQ(web->webView->frame(), kit::Rect(0, 70, 375, h));
        ASSERT_TRUE(web->playView());
        EXPECT_DOUBLE_EQ(web->playView()->frame().y, 70 + h + 6);
        EXPECT_EQ(pictures(*web).size(), 2u) << "one set of pictures at a time";
        int bubbles = 0;
        for (const auto& s : web->subviews()) bubbles += std::dynamic_pointer_cast<PlayVoiceBubble>(s) ? 1 : 0;
        EXPECT_EQ(bubbles, 1);
        EXPECT_DOUBLE_EQ(web->frame().height, web->bottomTagView->frame().maxY());
    }
}

// Builds the view by hand instead of through head(): the notice flag is set before setData, and
// setPost is not called.
TEST_F(DiscussDetailViewTest, NoticeLayoutHasNoStrip) {
    root = std::make_shared<kit::ViewController>();
    driver = std::make_unique<kit::testing::Driver>(root);
    auto notice = DiscussDetailView::initWithFrame({0, 10, 375, 0});
    notice->isNoticePost = true;
    notice->setData(headPost(R"("topic":"【自驾游记】版规","content":"版规：一、文明发帖。二、禁止广告。")"), true);
    root->view()->addSubview(notice);
    // Two passes, because a second text view could only show up on the second one.
    for (int pass = 0; pass < 2; ++pass) notice->setContentHeight(0);
    EXPECT_EQ(notice->content->text(), "【自驾游记】版规");
    ASSERT_TRUE(notice->detailLabel);
    EXPECT_EQ(notice->detailLabel->frame().y, notice->content->frame().maxY() + 14);
    int textViews = 0;
    for (const auto& s : notice->subviews()) textViews += std::dynamic_pointer_cast<kit::TextView>(s) ? 1 : 0;
    EXPECT_EQ(textViews, 1);
    EXPECT_TRUE(notice->bottomTagView->subviews().empty());
    EXPECT_DOUBLE_EQ(notice->bottomTagView->frame().height, 0);
    // With a strip of height 0 the head ends exactly where the strip begins.
    EXPECT_DOUBLE_EQ(notice->frame().height, notice->bottomTagView->frame().y);

    // A post page's head with the flag set shows no strip either.
    auto flagged = head(R"("content":"好")");
    // Here the flag comes after setData, so it has to take effect in the layout pass itself.
    flagged->isNoticePost = true;
    flagged->setContentHeight(0);
    EXPECT_DOUBLE_EQ(flagged->bottomTagView->frame().height, 0);
}

// The opening "#自驾318不完全攻略#" fills characters 0 to 11. The mention's cstart of 2 is counted from
// its end: 12 + 2 = 14 is the "@", and five characters reach to 18.
TEST_F(DiscussDetailViewTest, BoardAndCarTapsAndTheTopicOpening) {
    auto view = head(R"("postThemeId":7,"content":"#自驾318不完全攻略#我的@澜岳S5上高原",
        "postRefCars":[{"cid":2001,"type":1,"cstart":2,"clength":5}])");
    auto taps = std::make_shared<HeadTaps>();
    view->delegate = taps;
    view->setContentHeight(0);
    driver->settle();
    ASSERT_TRUE(driver->tap("用车养车"));
    // The car mention, past the 12-character opening.
    EXPECT_TRUE(view->content->tapCharacter(15));
    EXPECT_EQ(taps->told, (std::vector<std::string>{"102用车养车", "2001 澜岳S5 1"}));
    const kit::AttributedString& text = view->content->attributedText();
    const kit::Color grey = PostText::colorFromHexText(std::string("#999999"));
    // 0 and 11 are the two "#" signs, the first and last grey characters; 12 is the first of the
    // ordinary text.
    EXPECT_EQ(text.attributesAt(0).color, grey);
    EXPECT_EQ(text.attributesAt(11).color, grey);
    EXPECT_NE(text.attributesAt(12).color, grey);

    // Without a "#" nothing is greyed.
    auto plain = head(R"("postThemeId":7,"content":"没有话题符号")");
    plain->setContentHeight(0);
    EXPECT_NE(plain->content->attributedText().attributesAt(0).color, grey);
}

// There is no theme id here, so cstart 36 counts from the start of the content, where the "@"
// stands.
TEST_F(DiscussDetailViewTest, AHeadDrawn) {
    useAssets();
    auto view = head(R"("content":"全程高速为主，平均油耗7.2，后排两个娃睡了一路，空间确实够用。说说我的@澜岳S5。",
        "readCount":15320,"voice":"/voice/1.amr","vlength":12,"postImages":)" + pictureList(2) +
                     R"(,"postRefCars":[{"cid":2001,"type":1,"cstart":36,"clength":5}])");
    view->setContentHeight(0);
    ASSERT_EQ(view->post()->asoCars.size(), 1u);
    view->goodPost->hidden = false;
    driver->advance(1);
    // At scale 1 a point of the window is a pixel of the picture, so frames can be used as pixel
    // ranges below.
    auto picture = kit::render::renderWindow(*driver->window(), 1);
    ASSERT_TRUE(picture);
    // The picture goes to disk only when VANTREL_PICTURES names a folder; the checks run either
    // way.
    if (const char* dir = std::getenv("VANTREL_PICTURES")) kit::render::writePng(*picture, std::string(dir) + "/post_head.png");
    // Counts the pixels clearly darker than white. White sums to 3.0 over its channels; a grey of
    // 0.8 sums to 2.4 and counts, one of 0.95 sums to 2.85 and does not. The right and bottom
    // edges are left out, so neighbouring frames share no pixel.
    const auto inked = [&](const kit::Rect& r) {
        int marks = 0;
        for (int y = int(r.y); y < int(r.maxY()); ++y) {
            for (int x = int(r.x); x < int(r.maxX()); ++x) {
                const kit::Color c = picture->pixel(x, y);
                marks += (c.r + c.g + c.b < 2.7) ? 1 : 0;
            }
        }
        return marks;
    };
    // More than 20 dark pixels per part tells drawn content from an empty frame.
    for (const auto& part : std::vector<std::shared_ptr<kit::View>>{view->nickName, view->timeDistance, view->carType,
                                                                    view->content, view->bottomTagView}) {
        EXPECT_GT(inked(part->frameInWindow()), 20) << part->className();
    }
}

}  // namespace discuss_detail_view_test
}  // namespace client
