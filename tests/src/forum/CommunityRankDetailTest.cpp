// A ranking's detail against the stand-in: the podium rising on the clock,
// the list from the fourth place on, the user's own standing, the badges and
// identities, the states, and the users each place opens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/forum/CommunityRankDetailController.h"
#include "kit/foundation/Dispatch.h"
#include "src/forum/TopicRankCell.h"
#include "tests/src/forum/RankingTest.h"

namespace client::ranking_test {
namespace {

using kit::Value;

// The last number matches the type openRanking passes as actionType, 2 by default, so a script or
// fault on this operation reaches a ranking opened with that type. The identity test opens type 4
// and builds its own operation for it.
const backend::Operation kWebRanking{"experiences_scores", 14, 2};

// The uid is derived from the place, so entry(3, ...) is user "30003". A null identity leaves the
// key out of the entry altogether.
Value entry(int num, const std::string& name, const Value& identity = Value("车主")) {
    Value e{{"uid", std::to_string(30000 + num)}, {"num", num}, {"nickname", name}, {"rankingValue", "99赞"}};
    if (!identity.isNull()) e["identity"] = identity;
    return e;
}

// Places run from 1 in list order, so the entry at index 3 has num 4. A count of 0 gives an empty
// array rather than null, which is how the empty ranking is sent.
Value entries(int count) {
    Value list = Value::array();
    for (int i = 1; i <= count; ++i) list.push(entry(i, "车友" + std::to_string(i)));
    return list;
}

// A null selfNum leaves "self_num" out. Anything else is sent with the type it has, so a test can
// pass a number or an array where text is expected.
Value rankingsReply(const Value& list, const Value& selfNum = Value()) {
    Value reply{{"result", Value{{"status", 1}}}, {"rankings", list}};
    if (!selfNum.isNull()) reply["self_num"] = selfNum;
    return reply;
}

class CommunityRankDetailTest : public RankingTest {
protected:
    // The name and the type vary independently, and "desc" is the text the intro label later
    // shows. The reply has been waited for on return, but the podium has not yet risen: a test
    // that looks at the labels or taps a podium button advances the clock first.
    std::shared_ptr<CommunityRankDetailController> openRanking(const std::string& name = "网红榜", int type = 2) {
        auto screen = open<CommunityRankDetailController>(
            "communityRankDetail",
            Value{{"ranking", Value{{"actionType", type}, {"name", name}, {"desc", "按获赞数排名"}}}});
        EXPECT_TRUE(answered());
        return screen;
    }
    // The state view may not have been created yet, and it stays in place but hidden once data
    // arrive, so both are checked before the text is compared.
    static bool stateShows(const CommunityRankDetailController& screen, const std::string& text) {
        const auto& state = screen.noDataView();
        return state && !state->hidden && state->textLabel->text() == text;
    }
};

TEST_F(CommunityRankDetailTest, ThePodiumRisesThirdSecondFirstThenTheTextsFadeIn) {
    signIn("10086");
    auto detail = openRanking();
    EXPECT_EQ(received(14, 2, "experiences_scores").back(), (Value{{"op_type", 2}}));
    EXPECT_TRUE(driver->sees("网红榜"));
    ASSERT_EQ(detail->topDataSource.size(), 3U);
    // The backend's ranking has 30 users: three go to the podium and 27 to the table.
    ASSERT_EQ(detail->dataSource.size(), 27U);
    const auto& b = detail->topBtns;
    // First place in the middle, larger; all three stand on one line.
    EXPECT_EQ(b[0]->frame(), (kit::Rect{141, 75, 93, 140}));
    // The middle button is 93 wide and centred on 187.5, so its left edge is at 141. The left
    // button is centred in the space that remains, at 141 / 2 = 70.5, and the right one mirrors it
    // at 304.5.
    EXPECT_EQ(b[1]->frame().center().x, (375 / 2.0 - 46.5) / 2);
    EXPECT_EQ(b[2]->frame().center().x, 375 - (375 / 2.0 - 46.5) / 2);
    // The shared base line is y = 215, the same as 75 + 140 for the middle button.
    for (const auto& button : b) EXPECT_EQ(button->frame().y + button->frame().height, 238 - 23);
    EXPECT_EQ(b[0]->textLabel->text(), "山路老司机");
    EXPECT_EQ(b[2]->rankLabel->text(), "3");

    struct Moment {
        double at;
        bool third, second, first;  // whether each has begun to rise
    };
    double now = 0;
    // Each sample falls between two starts: third place begins between 0.35 and 0.45, second
    // between 0.45 and 0.85, first between 0.85 and 1.25. Swapping the order or starting two
    // together breaks one of the rows.
    for (const Moment& m : std::vector<Moment>{{0.35, false, false, false},
                                               {0.45, true, false, false},
                                               {0.85, true, true, false},
                                               {1.25, true, true, true}}) {
        // advance() takes a step, not a point in time, so the steps here are 0.35, 0.1, 0.4 and
        // 0.4 seconds.
        driver->advance(m.at - now);
        now = m.at;
        // presentation() gives the value while the animation runs, so an alpha above 0 means that
        // the rise has begun, not that it has finished.
        EXPECT_EQ(b[2]->presentation().alpha > 0, m.third) << m.at;
        EXPECT_EQ(b[1]->presentation().alpha > 0, m.second) << m.at;
        EXPECT_EQ(b[0]->presentation().alpha > 0, m.first) << m.at;
    }
    EXPECT_TRUE(detail->introLabel->hidden);
    EXPECT_EQ(detail->myLabel->alpha, 0);
    driver->advance(2.0 - now);  // first place lands at 1.2 + 0.8
    EXPECT_FALSE(detail->introLabel->hidden);
    EXPECT_EQ(detail->introLabel->text(), "按获赞数排名");
    // The texts start their fade when first place lands, and 0.3 seconds is enough for both to
    // become opaque.
    driver->advance(0.3);
    EXPECT_EQ(detail->introLabel->presentation().alpha, 1);
    EXPECT_EQ(detail->myLabel->presentation().alpha, 1);
    EXPECT_FALSE(detail->myLabel->hidden);
    EXPECT_EQ(detail->myLabel->text(), "你目前排在第12名");
    EXPECT_EQ(detail->myLabel->frame().center().x, 375 / 2.0);
    EXPECT_LT(detail->myLabel->frame().width, 375 - 120);
}

TEST_F(CommunityRankDetailTest, FillsThePodiumAndListByCount) {
    // The order of "shown" is that of topBtns, where index 0 is the middle button. Two users leave
    // the right button hidden and the table empty; five fill the podium and leave places 4 and 5
    // for the table.
    struct Case {
        int count;
        std::vector<bool> shown;  // middle, left, right
        std::size_t rows;
    };
    for (const Case& c : std::vector<Case>{{2, {true, true, false}, 0}, {5, {true, true, true}, 2}, {0, {false, false, false}, 0}}) {
        // The standing is sent in all three cases, the empty one too, so what hides it there is
        // the empty list and not an absent field.
        backend().script(kWebRanking, rankingsReply(entries(c.count), Value("第8名")));
        auto detail = openRanking();
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(!detail->topBtns[i]->hidden, c.shown[i]) << c.count << " " << i;
        ASSERT_EQ(detail->table->numberOfRows(0), int(c.rows)) << c.count;
        for (std::size_t r = 0; r < c.rows; ++r) {
            auto cell = std::dynamic_pointer_cast<TopicRankCell>(detail->table->cellForRow({0, int(r)}));
            ASSERT_TRUE(cell);
            // The table starts after the podium, so row 0 is place 4 and row 1 is place 5.
            EXPECT_EQ(cell->ranking->text(), std::to_string(r + 4));
        }
        // Three seconds cover the rise, which ends at 2.0, and the fade after it, so the labels
        // are checked at rest.
        driver->advance(3);
        EXPECT_EQ(stateShows(*detail, "暂时还没有数据噢～"), c.count == 0) << c.count;
        EXPECT_EQ(detail->introLabel->hidden, c.count == 0) << c.count;
        // With no users the label may be either hidden or left transparent; both count as not
        // shown.
        EXPECT_EQ(detail->myLabel->hidden || detail->myLabel->alpha == 0, c.count == 0) << c.count;
        nav->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(CommunityRankDetailTest, TheOwnStandingShowsOnlyAsText) {
    struct Case {
        Value selfNum;  // null: not sent
        bool shown;
    };
    // A number is refused even though it could be printed, and so is an array that holds text: the
    // field has to be a string itself.
    for (const Case& c : std::vector<Case>{{Value(), false}, {Value(""), false}, {Value(12), false},
                                           {Value::array({"第3名"}), false}, {Value("你目前排在第3名"), true}}) {
        backend().script(kWebRanking, rankingsReply(entries(4), c.selfNum));
        auto detail = openRanking();
        // The clock has not been run to the fade, so the label can still be transparent here. That
        // is why this looks at hidden and not at alpha.
        EXPECT_EQ(!detail->myLabel->hidden, c.shown) << c.selfNum.stringValue();
        nav->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(CommunityRankDetailTest, BadgesFollowThePlaceAndAMissingIdentityLiftsTheScore) {
    // The places are sent out of order, 3, 1, 2, to tell position from place. Buttons are filled
    // in list order, so the user with num 1 stands on the left button and takes the orange badge
    // there, while the middle button, with num 3, gets a dark one.
    Value list = Value::array({entry(3, "甲"), entry(1, "乙", Value("")), entry(2, "丙", Value())});
    list.arr()[2]["rankingValue"] = 512;  // a number, shown as it comes
    // The reply has to serve twice, since the test loads the ranking again further down.
    backend().script(kWebRanking, rankingsReply(list), backend::Times::Always);
    auto detail = openRanking();
    const auto& b = detail->topBtns;
    const kit::Color orange = kit::Color::rgb(255, 130, 0), dark = kit::Color::rgb(11, 45, 63);
    EXPECT_EQ(b[0]->rankLabel->backgroundColor, dark);
    EXPECT_EQ(b[1]->rankLabel->backgroundColor, orange);
    EXPECT_EQ(b[2]->rankLabel->backgroundColor, dark);
    EXPECT_EQ(b[2]->detailTextLabel->text(), "512");
    // Side buttons are 78 wide: K = (125 - 78) / 3; the score sits at 78 + 10 + 2K, or 10 above.
    const double k = (125.0 - 78) / 3;
    // K is 47 / 3, about 15.67, so the score would sit at 78 + 10 + 31.33 = 119.33 and is lifted
    // to 109.33. The middle button, whose user has an identity, keeps its full 93 + 10 + 31.33 =
    // 134.33.
    EXPECT_DOUBLE_EQ(b[1]->detailTextLabel->frame().y, 78 + 10 + 2 * k - 10);
    EXPECT_DOUBLE_EQ(b[2]->detailTextLabel->frame().y, 78 + 10 + 2 * k - 10);
    EXPECT_DOUBLE_EQ(b[0]->detailTextLabel->frame().y, 93 + 10 + 2 * (140.0 - 93) / 3);

    // Loading again keeps each score where its identity puts it.
    detail->requestData();
    ASSERT_TRUE(answered());
    // A lift taken from the current frame instead of the computed place would add up with each
    // load and give 99.33 here.
    EXPECT_DOUBLE_EQ(b[1]->detailTextLabel->frame().y, 78 + 10 + 2 * k - 10);
}

TEST_F(CommunityRankDetailTest, OnlyTheWebRankingsRowsShowTheIdentityLine) {
    // Both passes use type 4, so the name alone decides whether the identity line shows.
    for (const std::string name : {"网红榜", "活跃榜"}) {
        backend().script(backend::Operation{"experiences_scores", 14, 4}, rankingsReply(entries(5)));
        auto detail = openRanking(name, 4);
        auto cell = std::dynamic_pointer_cast<TopicRankCell>(detail->table->cellForRow({0, 0}));
        ASSERT_TRUE(cell);
        const bool web = name == "网红榜";
        EXPECT_EQ(cell->nickName->frame().y, 12) << name;
        // Without the identity line the nickname takes the height of both, 46 instead of 25, from
        // the same top edge.
        EXPECT_EQ(cell->nickName->frame().height, web ? 25 : 46) << name;
        EXPECT_EQ(cell->idLabel->hidden, !web) << name;
        // The text is set in both passes; hiding the label is what keeps it off the other
        // ranking's rows.
        EXPECT_EQ(cell->idLabel->text(), "车主");
        EXPECT_EQ(cell->hotLabel->frame(), (kit::Rect{375 - 90, 0, 80, 70}));
        EXPECT_EQ(cell->hotLabel->text(), "99赞");
        nav->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(CommunityRankDetailTest, EveryUserOpensTheirPage) {
    auto detail = openRanking();
    // The buttons start transparent and moving, so the podium is left to land before one is
    // tapped.
    driver->advance(3);
    ASSERT_TRUE(driver->tap(detail->topBtns[1]));
    ASSERT_TRUE(routedOnTop());
    EXPECT_EQ(routedOnTop()->target, "userInfo");
    EXPECT_EQ(routedOnTop()->data, (Value{{"userID", "10201"}}));
    nav->popViewController(false);
    driver->settle();
    // Row 0 is the fourth user, index 3 of the whole ranking. An index not shifted past the podium
    // would open one of the first three.
    ASSERT_TRUE(driver->selectRow(detail->table, {0, 0}));
    ASSERT_TRUE(routedOnTop());
    EXPECT_EQ(routedOnTop()->data, (Value{{"userID", "10203"}}));
}

TEST_F(CommunityRankDetailTest, FailuresShowTheFailedStateOnlyWhileThePodiumIsEmpty) {
    // The fault is used up by the first request, so the tap on the state view gets the normal
    // reply.
    backend().injectFault(kWebRanking, backend::Fault::http500(), backend::Times::Once);
    auto detail = openRanking();
    ASSERT_TRUE(stateShows(*detail, "当前网络不可用，请检查"));
    ASSERT_TRUE(driver->tap(detail->noDataView()));
    ASSERT_TRUE(answered());
    EXPECT_TRUE(detail->noDataView()->hidden);
    ASSERT_EQ(detail->topDataSource.size(), 3U);
    // One fault is an HTTP error and the other an answered request with a failing result status.
    // After either, the podium and the 27 rows already loaded have to stay.
    for (const backend::Fault& fault : {backend::Fault::http500(), backend::Fault::resultStatus(-1)}) {
        backend().injectFault(kWebRanking, fault, backend::Times::Once);
        detail->requestData();
        ASSERT_TRUE(answered());
        EXPECT_TRUE(detail->noDataView()->hidden);
        EXPECT_FALSE(detail->topBtns[0]->hidden);
        EXPECT_EQ(detail->dataSource.size(), 27U);
    }
}

TEST_F(CommunityRankDetailTest, AThousandRankedUsersMakeOnlyTheRowsOnScreen) {
    backend().script(kWebRanking, rankingsReply(entries(1000)));
    auto detail = openRanking();
    // 1000 users less the three on the podium leave 997 rows, so the last index is 996 and its
    // place 996 + 4 = 1000.
    EXPECT_EQ(detail->table->numberOfRows(0), 997);
    EXPECT_LT(detail->table->visibleCells().size(), 20U);
    driver->scrollToBottom(detail->table);
    auto last = std::dynamic_pointer_cast<TopicRankCell>(detail->table->cellForRow({0, 996}));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->ranking->text(), "1000");
}

TEST_F(CommunityRankDetailTest, TheHeadBlursIntoTheWinnersPictureAfterItArrives) {
    signIn("10086");
    auto detail = openRanking();
    auto head = detail->topBgView;
    EXPECT_EQ(head->backgroundColor, kit::Color::rgb(4, 19, 27));
    // The sharp picture comes first and alone; the blur frames are made from it later.
    ASSERT_TRUE(driver->waitUntil([&] { return head->image != nullptr; }));
    EXPECT_TRUE(head->blurFrames().empty());
    // The order matters: the clock has to pass the delay before the work is queued, draining then
    // finishes that work, and settling lets its result reach the view.
    driver->advance(0.3);
    kit::dispatch::drainBackground();
    driver->settle();
    ASSERT_EQ(head->blurFrames().size(), 20U);
    // The first frame is the unblurred picture, so the blur begins without a jump, and the last
    // frame is the one that stays.
    EXPECT_EQ(head->blurFrames().front(), head->baseImage());
    driver->advance(0.25);
    EXPECT_EQ(head->image, head->blurFrames().back());
    driver->advance(3);
    picture("ranking_detail.png");
}

TEST_F(CommunityRankDetailTest, AWinnerWithoutAPictureKeepsTheDarkPanel) {
    Value list = entries(3);
    list.arr()[0]["icon"] = "http://img.vantrel.test/avatar/broken.txt";
    backend().script(kWebRanking, rankingsReply(list));
    auto detail = openRanking();
    ASSERT_TRUE(answered());
    // These are the steps that produce frames for a good picture, so finding none afterwards shows
    // that none were made, not that the test looked too early.
    driver->advance(1);
    kit::dispatch::drainBackground();
    driver->advance(1);
    EXPECT_FALSE(detail->topBgView->image);
    EXPECT_TRUE(detail->topBgView->blurFrames().empty());
}

TEST_F(CommunityRankDetailTest, LeavingBeforeTheFramesAreMadeAppliesNothing) {
    auto detail = openRanking();
    ASSERT_TRUE(driver->waitUntil([&] { return detail->topBgView->image != nullptr; }));
    // The test must not keep the view alive itself, hence a weak pointer here and the reset of the
    // screen below.
    std::weak_ptr<BlurringPictureView> head = detail->topBgView;
    driver->advance(0.3);  // the frames are being made now
    nav->popViewController(false);
    detail.reset();
    driver->settle();
    // The work is finished after the screen has gone, and the clock then runs on so that a late
    // result would be delivered. An expired pointer shows that neither the work nor its callback
    // still holds the view.
    kit::dispatch::drainBackground();
    driver->advance(1);
    EXPECT_TRUE(head.expired());
}

}  // namespace
}  // namespace client::ranking_test
