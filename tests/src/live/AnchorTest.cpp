// The anchor header and card, and following the anchor from a room
// against the stand-in back end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/server/handlers/FollowTable.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/ProgressHUD.h"
#include "src/live/AnchorInfo.h"
#include "src/live/LiveAnchorView.h"
#include "tests/src/live/LiveRoomTest.h"

namespace client::live_test {
namespace {

// The header and the card are built on their own here, with no room or back end behind them, so
// what they show comes from their constructors and from the data the test hands over.
class AnchorViewsTest : public testsupport::ClientTest {};

// Keeps the reported relations in order, so one comparison checks both how many taps got through
// and the value each carried.
struct Taps : AttentionDelegate {
    std::vector<std::int64_t> relations;
    void attentionBtnClickedEvent(kit::Button&, std::int64_t relation) override { relations.push_back(relation); }
};

TEST_F(AnchorViewsTest, AFreshHeaderShowsNoTimeNoCountAndFollow) {
    LiveAnchorView header({10, 35, 170, 70});
    EXPECT_EQ(header.timeLabel->text(), "00:00:00");
    EXPECT_EQ(header.focusBtn->currentTitle(), "关注");
    EXPECT_EQ(header.focusBtn->center().x, 140);
    EXPECT_EQ(header.numberLabel->text(), "");
    EXPECT_EQ(header.numberLabel->frame().width, 0);
    // The back view runs to the header's right edge: 17.5 + 152.5 is the full width of 170.
    // Following moves the left edge, and the room test below measures that by the width.
    EXPECT_EQ(header.backView->frame(), (kit::Rect{17.5, 0, 152.5, 35}));
}

TEST_F(AnchorViewsTest, TheCardShowsTheAnchorAndReportsItsRelation) {
    // Sex 1 gives the male image, while 0, 2 and an unknown 7 give the female one. An empty
    // comment and a null one both fall back to the stock sentence. Relations 0 to 2 have titles,
    // and 3 leaves the title empty.
    struct Case {
        kit::Value comment;
        std::int64_t sex;
        std::int64_t relation;
        const char* signature;
        const char* sexImage;
        const char* title;
    } cases[] = {
        {"十年川西自驾", 1, 0, "十年川西自驾", "us_gender_male", "立即关注"},
        {"", 0, 1, "这个主播很懒，未填写个人介绍", "us_gender_female", "已关注"},
        {{}, 2, 2, "这个主播很懒，未填写个人介绍", "us_gender_female", "好友"},
        {"hi", 7, 3, "hi", "us_gender_female", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto card = std::make_shared<AnchorInfo>(kit::Rect{0, 0, 268, 255});
        auto taps = std::make_shared<Taps>();
        card->delegate = taps;
        // Tapped before any data is set, the card reports relation 0. That is the leading 0 in the
        // list checked at the end of the loop.
        card->attentionBtn->sendActions(kit::ControlEvent::TouchUpInside);
        // One count is a number and the other a string, and both must come out as plain text on
        // their labels.
        card->setInfoWithDic(kit::Value{{"nickname", "川西老王"},
                                        {"icon", ""},
                                        {"sex", c.sex},
                                        {"comment", c.comment},
                                        {"user_extra_info", kit::Value{{"relation", c.relation},
                                                                       {"followCount", 52},
                                                                       {"fansCount", "1843"}}}});
        EXPECT_EQ(card->sigLab->text(), c.signature);
        EXPECT_EQ(card->sexImg->image->name(), c.sexImage);
        EXPECT_EQ(card->attentionBtn->currentTitle(), c.title);
        EXPECT_EQ(card->attentionLabelNumber->text(), "52");
        EXPECT_EQ(card->fansLabelNumber->text(), "1843");
        const kit::Rect name = card->nameLab->frame();
        // The image follows the end of the nickname with a gap of 4, so it has to be placed after
        // the name label has been sized.
        EXPECT_EQ(card->sexImg->frame().x, name.x + name.width + 4);
        card->attentionBtn->sendActions(kit::ControlEvent::TouchUpInside);
        EXPECT_EQ(taps->relations, (std::vector<std::int64_t>{0, c.relation}));
    }
    // Without a delegate a tap does nothing.
    AnchorInfo lone({0, 0, 268, 255});
    lone.attentionBtn->sendActions(kit::ControlEvent::TouchUpInside);
}

TEST_F(LiveRoomTest, FollowingAndUnfollowingTheAnchor) {
    openRoom();
    // A reference to the header's own member, so it is good only while that header lives.
    auto& button = room->liveAnchorView->focusBtn;
    ASSERT_TRUE(driver->tap(button));
    // A second tap while the request runs does nothing.
    EXPECT_FALSE(button->userInteractionEnabled);
    // The button coming back to life is the sign that the reply has been handled; the selection is
    // not meaningful before it.
    ASSERT_TRUE(waitFor([&] { return button->userInteractionEnabled; }));
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(received("vantrel_account", 20, 1), 1);
    // The title and the narrower header are checked after a moment of loop time. The back view is
    // then 170 - 67.5 = 102.5 wide, 50 less than the 152.5 of a fresh header.
    loop.advance(0.2);
    EXPECT_EQ(button->currentTitle(), "已关注");
    EXPECT_EQ(room->liveAnchorView->backView->frame().width, 170 - 67.5);
    std::vector<std::string> follows;
    // Looks at what the back end stored, not just at the button: the user must follow exactly this
    // room's anchor. The result is copied out so the checks run outside the store callback.
    backend().withStore([&](backend::Store& s) { follows = backend::FollowTable::followsOf(s, kUid); });
    ASSERT_EQ(follows.size(), 1u);
    EXPECT_EQ(follows.at(0), kRoom);

    // Unfollow asks first; cancel leaves it alone.  (The faded button is
    // reached the way the subclasses reach it.)
    EXPECT_EQ(button->alpha, 0);
    room->focusAnchor();
    ASSERT_TRUE(driver->alert());
    ASSERT_TRUE(driver->answerAlert("取消"));
    EXPECT_TRUE(button->isSelected());
    room->focusAnchor();
    ASSERT_TRUE(driver->answerAlert("取消关注"));
    // Waits for both signs, so neither an early deselect nor a button that is still enabled ends
    // the wait too soon.
    ASSERT_TRUE(waitFor([&] { return !button->isSelected() && button->userInteractionEnabled; }));
    EXPECT_EQ(button->currentTitle(), "关注");
    // Back to 152.5, the width a fresh header starts with.
    EXPECT_EQ(room->liveAnchorView->backView->frame().width, 170 - 17.5);
    EXPECT_EQ(received("vantrel_account", 20, 2), 1);
}

TEST_F(LiveRoomTest, ARefusedFollowShowsWhyAndKeepsTheButton) {
    openRoom();
    auto& button = room->liveAnchorView->focusBtn;
    // The inner status is 1 and the outer one 0, and the button must treat that as a refusal. The
    // reason is empty, so the text expected below has to come from the client itself.
    backend().script({"vantrel_account", 20, 1}, kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}},
                                                            {"status", 0}});
    ASSERT_TRUE(driver->tap(button));
    ASSERT_TRUE(waitFor([&] { return button->userInteractionEnabled; }));
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(kit::ProgressHUD::status(), "关注失败");

    // Sets the followed state by hand, without a request, so that focusAnchor takes the unfollow
    // path and asks first.
    button->setSelected(true);
    backend().script({"vantrel_account", 20, 2}, kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}},
                                                            {"status", 0}});
    room->focusAnchor();
    ASSERT_TRUE(driver->answerAlert("取消关注"));
    ASSERT_TRUE(waitFor([&] { return button->userInteractionEnabled; }));
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(kit::ProgressHUD::status(), "取消关注失败");
}

}  // namespace
}  // namespace client::live_test
