// The conversation's layout: turn heights, pictures fitted into 150 x 150,
// odd "imgsize" texts, the comment table's place and row heights, avatar
// taps, and pictures of both sides' bubbles.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kit/foundation/Screen.h"
#include "kit/render/Render.h"
#include "kit/ui/TextMetrics.h"
#include "src/posts/ConversationView.h"
#include "tests/src/posts/QuestionTest.h"

namespace client::question_test {
namespace {

using kit::Value;

// Keeps the reported ids in the order of the taps.
struct Heard : UserInfoDelegate {
    std::vector<Value> uids;
    void clickUserHead(const Value& uid) override { uids.push_back(uid); }
};

Value turnOf(int ctype, const std::string& content, const std::string& uid) {
    // ctype 1 is the asker and 0 the answerer. The nickname follows the side, not the uid.
    return Value{{"ctype", ctype}, {"content", content}, {"uid", uid}, {"nickname", ctype == 1 ? "小鹿驾到" : "老司机阿杰"}};
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class ConversationLayoutTest : public QuestionTest {};

TEST_F(ConversationLayoutTest, AOneLineTurnHasA45PointBubbleIn80Points) {
    SingleConversasionView turn({0, 5, 375, 50}, 1);
    turn.setContent("能跑120吗？");
    EXPECT_DOUBLE_EQ(turn.contentLabel->frame().height, 25);
    // The turn was made 50 high, so setContent sets the height itself: 25 of text in a bubble of
    // 45, and 80 for the whole turn.
    EXPECT_DOUBLE_EQ(turn.frame().height, 80);
    EXPECT_DOUBLE_EQ(turn.contentLabel->frame().maxX(), 375 - 10 - 55);
    // The bubble is an outline the renderer fills when the turn is drawn.
    ASSERT_TRUE(turn.layer().shape);
    EXPECT_EQ(turn.layer().shape->name, "bubble_right");
    EXPECT_FALSE(turn.layer().contents);
    // A long text wraps at the widest bubble.
    turn.setContent(std::string(300, 'x'));
    // 245 points is the widest a text may run; beyond that only the height grows.
    EXPECT_DOUBLE_EQ(turn.contentLabel->frame().width, 375 - 130);
    EXPECT_GT(turn.frame().height, 80);
}

// Pictures are only ever scaled down, by the smaller of 150 / width and 150 / height. 600x300
// shrinks by a quarter to 150x75, 100x600 to 25x150, and 100x80 stays. Text that is no number and
// negative sizes count as 0, a missing height too, and a third number is ignored. The huge width
// is held at 1000000, which leaves 5 * 150 / 1000000 = 0.00075 of height.
TEST_F(ConversationLayoutTest, PicturesAreFittedIntoTheirBoxAndOddSizesNeverBreakIt) {
    struct Case {
        const char* size;
        kit::Size shown;
    };
    const std::vector<Case> cases = {
        {"600x300", {150, 75}},   {"100x80", {100, 80}},    {"100x600", {25, 150}},
        {"640", {150, 0}},         {"abcxdef", {0, 45}},     {"99999999999999999999x5", {150, 0.00075}},
        {"-20x-30", {0, 45}},     {"300x600x7", {75, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        SingleConversasionView turn({0, 5, 375, 50}, 0);
        // The size hangs directly on the address behind the word "imgsize", with no separator.
        turn.setContent(std::string("http://img.vantrel.test/post/a.jpgimgsize") + c.size);
        ASSERT_TRUE(turn.contentImage);
        EXPECT_NEAR(turn.contentImage->frame().width, c.shown.width, 1e-6);
        // The view is never lower than 45 points, so a height of 0 or 0.00075 in the table still
        // shows as 45.
        EXPECT_NEAR(turn.contentImage->frame().height, std::max(c.shown.height, 45.0), 1e-6);
    }
    // The asker's picture steps aside for its arrow once, however often it is drawn.
    SingleConversasionView asker({0, 5, 375, 50}, 1);
    asker.setContent("http://img.vantrel.test/post/a.jpgimgsize600x300");
    const double x = asker.contentImage->frame().x;
    // 164: the picture's 150, the margin of 55 and 6 for the arrow, taken from the right edge.
    // Were the 6 subtracted on each draw, the picture would wander left.
    EXPECT_DOUBLE_EQ(x, 375 - 150 - 55 - 6);
    asker.drawBubble();
    asker.drawBubble();
    EXPECT_DOUBLE_EQ(asker.contentImage->frame().x, x);
    EXPECT_EQ(asker.thumbnailUrl(), "http://img.vantrel.test/post/a.jpgimgsize600x300?imageView/2/w/75");
}

TEST_F(ConversationLayoutTest, TheCommentTableFollowsTheTurnsAndRowsFollowTheirText) {
    auto page = ConversationView::initWithFrame({0, 64, 375, 559});
    page->setPost(QuestionDetailPost(Value::array()));
    EXPECT_DOUBLE_EQ(page->table->frame().y, 40);

    page->setPost(QuestionDetailPost(Value::array({turnOf(1, "问", "10234"), turnOf(0, "答", "10086")})));
    ASSERT_EQ(page->turns().size(), 2u);
    // The table sits 40 below the last turn, and at 40 when there is none.
    EXPECT_DOUBLE_EQ(page->table->frame().y, page->turns()[1]->frame().maxY() + 40);
    // A second question replaces the first one's turns.
    page->setPost(QuestionDetailPost(Value::array({turnOf(1, "问", "10234")})));
    EXPECT_EQ(page->turns().size(), 1u);
    std::size_t turnViews = 0;
    // The scroll view holds other views as well, so only turns are counted. This proves the old
    // turns left the screen and not just the list.
    for (const auto& v : page->scroll->subviews()) turnViews += std::dynamic_pointer_cast<SingleConversasionView>(v) != nullptr;
    EXPECT_EQ(turnViews, 1u);

    // The text gets 266 points of width; the height of 1e9 stands for no limit. Since 17 + 43 =
    // 60, the rule for taller text joins the minimum row without a jump.
    const double line = kit::TextMetrics::boundingSize("很实用", kit::Font::system(13), {375 - 109, 1e9}).height;
    // One line of this font measures above 16 points, so it takes the text's rule, never under 60.
    EXPECT_DOUBLE_EQ(ConversationView::rowHeight("很实用"), line < 17 ? 60 : line + 43);
    EXPECT_DOUBLE_EQ(ConversationView::rowHeight(""), 60);
    const std::string tall(400, 'x');
    const double h = kit::TextMetrics::boundingSize(tall, kit::Font::system(13), {375 - 109, 1e9}).height;
    EXPECT_DOUBLE_EQ(ConversationView::rowHeight(tall), h + 43);
    EXPECT_NO_THROW(ConversationView::rowHeight(std::string(10000, 'y')));
}

TEST_F(ConversationLayoutTest, AnAvatarTapNamesItsSide) {
    auto page = ConversationView::initWithFrame({0, 64, 375, 559});
    auto heard = std::make_shared<Heard>();
    page->delegate = heard;
    page->setPost(QuestionDetailPost(
        Value::array({turnOf(1, "问", "10234"), turnOf(0, "答", "10086"), turnOf(0, "再答", "10999")})));
    // An avatar's tag is 100 plus the index of its turn.
    EXPECT_EQ(page->turns()[2]->head->tag, 102);
    page->tap(2);
    page->tap(0);
    // Turn 2 carries the uid 10999, yet the tap reports 10086, the uid of the first turn on that
    // side. The side decides, not the single turn.
    EXPECT_EQ(heard->uids, (std::vector<Value>{Value("10086"), Value("10234")}));
}

TEST_F(ConversationLayoutTest, BothSidesBubblesInAPicture) {
    useAssets();
    auto screen = open(Value{{"questionID", "5001"}, {"favourites", "12"}});
    ASSERT_TRUE(screen);
    driver->waitUntil([&] { return screen->conversation->imagesSingles()[0]->currentImage() != nullptr; });
    driver->advance(1);
    // At scale 1 a pixel is a point, so frames can be used directly as pixel positions below.
    auto picture = kit::render::renderWindow(*driver->window(), 1);
    ASSERT_TRUE(picture);
    // The picture is kept on disk only if the environment names a folder; the checks do not need
    // it.
    if (const char* dir = std::getenv("VANTREL_PICTURES")) kit::render::writePng(*picture, std::string(dir) + "/question.png");
    // The asker's bubble is light blue beside its text, the answerer's white.
    const auto& asker = screen->conversation->turns()[0];
    const kit::Rect a = asker->contentLabel->frameInWindow();
    // Five points left of the label and two down is inside the bubble's padding, where no letter
    // can cover the colour.
    EXPECT_EQ(picture->pixel(int(a.x - 5), int(a.y + 2)), kit::Color::rgb(172, 223, 255));
    const auto& answerer = screen->conversation->turns()[1];
    const kit::Rect b = answerer->contentLabel->frameInWindow();
    EXPECT_EQ(picture->pixel(int(b.x - 5), int(b.y + 2)), kit::Color::white());
}

}  // namespace
}  // namespace client::question_test
