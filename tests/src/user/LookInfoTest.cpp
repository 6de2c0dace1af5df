// Another user's page and my follows and fans, against the stand-in back
// end: who follows whom comes from its follow table, seeded with user 10087
// following 10086, 10088, 10090, 10115 and 10148, and followed by 10088,
// 10101, 10122 and 10163.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/ProgressHUD.h"
#include "src/session/BlockModel.h"
#include "src/session/SignIn.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/PopupController.h"
#include "src/ui/ScreenRouter.h"
#include "src/user/AttentionCell.h"
#include "src/user/DynamicView.h"
#include "src/user/FansCell.h"
#include "src/user/LookInfoViewController.h"
#include "src/user/SocialListController.h"
#include "src/user/UserScreens.h"
#include "tests/src/session/AccountScreenFixture.h"

namespace client::lookinfotest {

using kit::Value;

// The profile tests and, through a subclass, the follows and fans tests share this fixture.
// Screens are opened through the router, and the back end's request log tells what was sent, so a
// test can also prove that nothing went out.
class LookInfoTest : public accounttest::AccountScreenTest {
protected:
    // A string, as uids are throughout: the page turns down a numeric id, as the test of unusable
    // ids shows.
    static constexpr const char* kMe = "10087";

    // The screens are registered before a test runs because open() and openList() push them by
    // name. Nobody is signed in here, so a test that wants a visitor just leaves out signInAsMe().
    void SetUp() override {
        AccountScreenTest::SetUp();
        registerUserScreens();
        boot();
    }

    // The account must exist in the back end before the sign-in. Both calls carry the same uid and
    // phone number, and a mismatch would sign in someone the store does not know.
    void signInAsMe() {
        seedAccount(kMe, "13900002222", "secret1");
        signIn(kMe, "13900002222");
    }

    // Takes a Value and not a string so that a test can also pass a number or null. The clock is
    // advanced for the push and then the replies are allowed to settle, so the page returned has
    // already been filled. Callers check the pointer before using it, since another screen may be
    // on top.
    std::shared_ptr<LookInfoViewController> open(const Value& userID) {
        ScreenRouter::push(*nav, "userInfo", "", Value{{"userID", userID}});
        driver->advance(1);
        settle();
        return driver->visibleController<LookInfoViewController>();
    }

    // Counts matching requests in the whole log, and without an op it counts every op type of that
    // funid. Nothing here clears the log, so a test that repeats an action takes a count before it
    // and compares the difference.
    std::size_t sent(const char* prefix, std::int64_t funid, std::optional<std::int64_t> op = {}) {
        std::size_t n = 0;
        for (auto& r : backend().requests()) {
            if (r.prefix == prefix && r.funid == funid && (!op || r.opType() == op)) ++n;
        }
        return n;
    }

    // The cards now on the page (a reload must leave exactly one).
    static int cards(const LookInfoViewController& page) {
        int n = 0;
        // Cards are found by class among the scroller's children and not through page.dynamicView.
        // A card left behind by a reload would no longer be the one that pointer names, and only a
        // count of the children can show it.
        for (const auto& v : page.scrollerView->subviews()) n += v->className() == "DynamicView" ? 1 : 0;
        return n;
    }
};

TEST(LatestPostCardTest, RelativeTimeSteps) {
    // Ages are milliseconds held as text and are cut down, not rounded: 59999 is still 59 seconds.
    // A month is 30 days (2592000000 / 86400000) and a year is twelve of those, 360 days. That is
    // why the clamped ages read 69 years: 2147483647 seconds / 31104000 seconds a year is 69.04.
    const struct {
        const char* gap;
        const char* text;
    } cases[] = {
        {"0", "0秒前"},          {"59999", "59秒前"},     {"60000", "1分钟前"},    {"3599999", "59分钟前"},
        {"3600000", "1小时前"},  {"86399999", "23小时前"}, {"86400000", "1天前"},   {"2591999999", "29天前"},
        {"2592000000", "1个月前"}, {"31103999999", "11个月前"}, {"31104000000", "1年前"},
        // Bad ages: negative and text read as 0; beyond 32-bit seconds the count stops at its largest.
        {"-5000", "0秒前"},      {"abc", "0秒前"},        {"9999999999999999", "69年前"},
        {"99999999999999999999999", "69年前"},
    };
    for (const auto& c : cases) EXPECT_EQ(DynamicView::returnTimeWithTime_gap(c.gap), c.text) << c.gap;
}

// Types 1 and 2 are the cards with a button. Type 3 has content but no button, and types outside 1
// to 3 build an empty view, so code that holds a card must check toDiscussBtn for null before
// using it.
TEST(LatestPostCardTest, OnlyPostCardsAnswerTaps) {
    for (int type : {0, 1, 2, 3, 4}) {
        DynamicView card({0, 0, 375, 120}, type);
        EXPECT_EQ(card.toDiscussBtn != nullptr, type == 1 || type == 2) << type;
        EXPECT_EQ(card.subviews().empty(), type < 1 || type > 3) << type;
    }
    DynamicView picture({0, 0, 375, 120}, 1);
    // The count goes into its label as given, while the age passes through the relative time
    // steps, 60000 giving one minute. An address that yields no picture leaves the image null
    // without holding up the texts.
    picture.setDynamicImg(Value{{"url", "x"}}, "3", "正文", "60000", "7");
    EXPECT_EQ(picture.discussNumber->text(), "共3条帖子");
    EXPECT_EQ(picture.discussTime->text(), "1分钟前");
    EXPECT_EQ(picture.discussContent->numberOfLines, 2);
    EXPECT_EQ(picture.discussImg->image, nullptr);
}

TEST_F(LookInfoTest, AnotherUsersPageShowsWhatTheServiceKnows) {
    signInAsMe();
    auto page = open("10086");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->nameLab->text(), "老司机阿杰");
    EXPECT_EQ(page->attentionBtn->currentTitle(), "已关注");
    // A space follows each title, the last one included, so the trailing space is part of the
    // expected text.
    EXPECT_EQ(page->statusLab->text(), "用车养车专区版主 改装天地专区副版主 ");
    EXPECT_EQ(page->carLab->text(), "赤骁 C6");
    EXPECT_EQ(page->levelLabel->text(), "Lv.6");
    ASSERT_TRUE(page->dynamicView);
    // The count and the latest post are the store's own posts of this user.
    EXPECT_EQ(page->dynamicView->discussNumber->text(), "共20条帖子");
    EXPECT_EQ(page->dynamicView->discussContent->text(), "#我的第一次自驾游#全程高速为主，平均油耗7.2，后排两个娃睡了一路，空间确实够用。");
    // Exactly one request: loading the scores twice on opening would fail here.
    EXPECT_EQ(sent("experiences_scores", 2, 2), 1u);

    // The card opens the post history of this user.
    ASSERT_TRUE(driver->tap(page->dynamicView->toDiscussBtn)) << driver->lastError();
    driver->advance(1);
    // Checks that some other screen now covers the page, not which one.
    EXPECT_NE(driver->visibleController().get(), page.get());
}

// No sign-in comes first, so the page is opened as a visitor. The tap must present a screen over
// the page instead of sending the follow, and the page must load again once the sign-in is
// announced.
TEST_F(LookInfoTest, VisitorsFollowTapAsksForLoginAndSendsNothing) {
    auto page = open("10133");
    ASSERT_TRUE(page);
    ASSERT_TRUE(driver->tap(page->attentionBtn)) << driver->lastError();
    driver->advance(1);
    EXPECT_TRUE(page->presentedViewController());
    // Under vantrel_account 20 these tests use op 1 to follow, 2 to unfollow, 3 for the follows
    // list and 4 for the fans list.
    EXPECT_EQ(sent("vantrel_account", 20, 1), 0u);

    // Counted before the sign-in so that the page's first load is left out. The test posts the
    // notification by hand, and a second observer, or none, would make the difference something
    // other than one.
    const std::size_t loads = sent("QA_platform", 4);
    signInAsMe();
    kit::NotificationCenter::defaultCenter().post(SignIn::kLoginSuccess);
    settle();
    EXPECT_EQ(sent("QA_platform", 4), loads + 1);
}

TEST_F(LookInfoTest, FollowUnfollowAndARefusal) {
    signInAsMe();
    auto page = open("10133");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->attentionBtn->currentTitle(), "立即关注");
    // Tapped twice before the reply: one request.
    ASSERT_TRUE(driver->tap(page->attentionBtn));
    // Nothing settles between the two taps, so the second one lands while the first request is
    // still waiting. It must neither send again nor undo the follow.
    ASSERT_TRUE(driver->tap(page->attentionBtn));
    settle();
    EXPECT_EQ(sent("vantrel_account", 20, 1), 1u);
    EXPECT_EQ(page->attentionBtn->currentTitle(), "已关注");

    // Unfollowing goes through an alert, and it is the alert's own button that carries it out.
    ASSERT_TRUE(driver->tap(page->attentionBtn));
    ASSERT_TRUE(driver->answerAlert("取消关注")) << driver->lastError();
    settle();
    EXPECT_EQ(page->attentionBtn->currentTitle(), "立即关注");

    // The inner result status is 1, so the reply gets through, but the outer status of 0 is read
    // as a refusal. The title must stay as it was, because nothing was followed.
    backend().script({"vantrel_account", 20, 1}, Value{{"result", Value{{"status", 1}}}, {"status", 0}});
    ASSERT_TRUE(driver->tap(page->attentionBtn));
    settle();
    EXPECT_EQ(lastHud(), errorText("关注失败"));
    EXPECT_EQ(page->attentionBtn->currentTitle(), "立即关注");
}

// For the codes 0 to 2, the post is asked for when relation is at least publicStatus. With
// publicStatus 1, relation 0 gets the fans message and 1 gets the post; with 2, relation 1 still
// gets the friends message. A bad value of either kind counts as 0: {7, "2"} becomes open to
// everyone, while {1, 9} becomes a stranger at a fans-only page.
TEST_F(LookInfoTest, WhoSeesTheLatestPost) {
    signInAsMe();
    auto page = open("10133");
    ASSERT_TRUE(page);
    const char* fansOnly = "对方设置为只有粉丝才能看到发帖动态哦";
    const char* friendsOnly = "对方设置为只有好友才能看到发帖动态哦";
    const struct {
        Value publicStatus, relation;
        const char* message;  // nullptr: the post is asked for
    } cases[] = {
        {0, 0, nullptr},    {0, 1, nullptr},        {0, 2, nullptr},     {1, 0, fansOnly}, {1, 1, nullptr},
        {1, 2, nullptr},    {2, 0, friendsOnly},    {2, 1, friendsOnly}, {2, 2, nullptr},
        // Out of range or text: the most guarded reading (0).
        {7, "2", nullptr},  {1, 9, fansOnly},       {"2", -1, nullptr},
    };
    for (const auto& c : cases) {
        // Taken afresh for each row, since the earlier rows have already added to the log.
        const std::size_t asked = sent("QA_platform", 24, 6);
        // The reply is handed straight to the page, so a row can hold values the back end would
        // not give for this user. The same page takes every row in turn, which is how the card
        // count shows that the old card is removed.
        page->applyUserInfo(Value{{"user_info", Value{{"user_extra_info", Value{{"relation", c.relation},
                                                                              {"publicStatus", c.publicStatus}}}}}});
        settle();
        const std::string label = c.publicStatus.description() + "/" + c.relation.description();
        EXPECT_EQ(cards(*page), 1) << label;
        if (c.message) {
            EXPECT_EQ(page->dynamicView->discussTime->text(), c.message) << label;
            // The message stands in the card's time label and there is no button, so a guarded
            // card cannot lead on to the posts.
            EXPECT_EQ(page->dynamicView->toDiscussBtn, nullptr) << label;
            EXPECT_EQ(sent("QA_platform", 24, 6), asked) << label;
        } else {
            EXPECT_EQ(sent("QA_platform", 24, 6), asked + 1) << label;
            EXPECT_EQ(page->dynamicView->discussNumber->text(), "共4条帖子") << label;
        }
    }
}

TEST_F(LookInfoTest, LongSignatureMovesRowsAndCard) {
    signInAsMe();
    auto page = open("10133");
    ASSERT_TRUE(page);
    // Positions depend on one another from the top down: a taller signature pushes the car row,
    // which pushes the card, which sets the scroller's content height. The old top is kept to show
    // the movement.
    const double carTop = page->carView->frame().y;
    page->applyUserInfo(Value{{"user_info", Value{{"comment", std::string(5000, 'x')}}}});
    settle();
    // 45 is the row's height for a short signature, as the second half of the test shows.
    EXPECT_GT(page->signatureView->frame().height, 45);
    EXPECT_GT(page->carView->frame().y, carTop);
    EXPECT_EQ(page->dynamicView->frame().y, page->carView->frame().maxY() + 9);
    EXPECT_EQ(page->scrollerView->contentSize().height, page->dynamicView->frame().maxY());
    // This reply carries no cars at all, and the label falls back to its placeholder.
    EXPECT_EQ(page->carLab->text(), "暂无");

    // A null signature and a string where the car types belong must both be survived. The row
    // shrinks back to 45, so the height is worked out anew and does not only grow.
    page->applyUserInfo(Value{{"user_info", Value{{"comment", Value()}, {"cert_car_types", "wrong"}}}});
    settle();
    EXPECT_EQ(page->sigLab->text(), "无");
    EXPECT_EQ(page->signatureView->frame().height, 45);
    EXPECT_EQ(cards(*page), 1);
}

TEST_F(LookInfoTest, AReloadClearsSlotsALaterReplyNoLongerFills) {
    signInAsMe();
    auto page = open("10133");
    ASSERT_TRUE(page);
    // The first load gives six achievements. Without that, the emptied slots checked below would
    // prove nothing.
    ASSERT_EQ(page->achDataArr.size(), 6u);
    // One achievement now takes the place of six. Slot 0 is filled again, grey because its
    // titleStatus is 0, and slot 1 must lose the title it had from the first load.
    page->applyHonour(Value{{"rank_ref_infos",
                             Value{{"exper_rank", 2},
                                   {"achievements", Value::array({Value{{"titleStatus", 0}, {"title", "新手"}}})}}}});
    EXPECT_EQ(page->achDataArr.size(), 1u);
    EXPECT_EQ(page->achTitleArr[0]->text(), "新手");
    EXPECT_EQ(page->achTitleArr[0]->textColor, colorWithHexString("#b3b3b3", 1));
    EXPECT_EQ(page->achTitleArr[1]->text(), "");
    page->applyHonour(Value{{"rank_ref_infos", Value{{"achievements", "wrong"}}}});
    // A value that is not an array counts as no achievements. The slot views outlive the data, so
    // a click must be checked against achDataArr: index 0 is already out of range here.
    EXPECT_EQ(page->achDataArr.size(), 0u);
    page->achievementClicked(0);  // nothing to show
    EXPECT_EQ(driver->visibleController().get(), page.get());
}

TEST_F(LookInfoTest, AnAchievementOpensItsCard) {
    signInAsMe();
    auto page = open("10133");
    ASSERT_TRUE(page);
    // The card belongs to the award pages; the page hands it the slot's details.
    Value shown;
    // A small popup takes the place of the real card and keeps the details it was given, so the
    // test can compare what the page passed on.
    ScreenRouter::registerScreen("achievementCard", [&shown](const Value& details) {
        shown = details;
        return std::make_shared<PopupController>(std::make_shared<kit::View>(kit::Rect{0, 0, 268, 385}));
    });
    // Slot 1 and not slot 0, so a page that passed on the first achievement whatever was tapped
    // would be caught.
    ASSERT_TRUE(driver->tap(page->achImgArr[1])) << driver->lastError();
    driver->advance(1);
    EXPECT_EQ(shown, page->achDataArr.arr()[1]);
    EXPECT_TRUE(shown["ranksStatus"].isArray());
    // The card is titled by the achievement's name, not by its type number.
    EXPECT_EQ(shown["title"], Value("签到达人"));
    EXPECT_EQ(shown["achievementType"], Value(10));
}

TEST_F(LookInfoTest, BlockAndUnblockOnThisDevice) {
    signInAsMe();
    auto page = open("10133");
    ASSERT_TRUE(page);
    // Blocking is confirmed in an alert, while the unblocking further down takes effect straight
    // from the menu.
    ASSERT_TRUE(driver->tap(page->moreBtn));
    ASSERT_TRUE(driver->tap("屏蔽此人")) << driver->lastError();
    ASSERT_TRUE(driver->answerAlert("确定")) << driver->lastError();
    EXPECT_TRUE(BlockModel::contains(BlockModel::kUsers, "10133"));

    // The page is closed and opened again so that the menu is built from the stored block list.
    // Its entry now offers to unblock.
    nav->popViewController(false);
    page = open("10133");
    ASSERT_TRUE(driver->tap(page->moreBtn));
    ASSERT_TRUE(driver->tap("取消屏蔽")) << driver->lastError();
    EXPECT_FALSE(BlockModel::contains(BlockModel::kUsers, "10133"));
    // Neither step may reach the report service: the block list is kept on the device.
    EXPECT_EQ(sent("vantrel_report", 1), 0u);
}

TEST_F(LookInfoTest, OwnPageHasNoBarNoCardAndNoSelfBlock) {
    signInAsMe();
    auto page = open(kMe);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->bottomView->hidden);
    // With the bottom bar hidden, the scroller takes all of the 667 points of height below the top
    // 64.
    EXPECT_EQ(page->scrollerView->frame().height, 667 - 64);
    EXPECT_EQ(cards(*page), 0);
    // Called directly, which proves that the check on one's own uid is in the method and does not
    // rest on a button being out of reach.
    page->pullBlacklist();
    EXPECT_EQ(lastHud(), errorText("您不能屏蔽自己"));
    EXPECT_FALSE(BlockModel::contains(BlockModel::kUsers, kMe));
}

TEST_F(LookInfoTest, AnyAnswerToAReportIsThankedAndAFailureSaysNothingOfItsOwn) {
    signInAsMe();
    auto page = open("10133");
    ASSERT_TRUE(page);
    page->report();
    settle();
    EXPECT_EQ(lastHud(), "success:我们已收到您的举报");
    Value kept;
    // The reports are copied out inside the callback and examined after it has returned.
    backend().withStore([&](backend::Store& s) { kept = s.at("user_reports"); });
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.arr()[0]["uid"].stringValue(), "10133");
    EXPECT_EQ(kept.arr()[0]["from"].stringValue(), kMe);

    struct Row {
        const char* what;
        // An empty optional makes the loop inject an HTTP 500 instead of scripting a reply.
        std::optional<Value> reply;  // none: the request fails
        std::vector<std::string> huds;
    };
    // The inner result status decides whether an answer reaches the page. With 1 the user is
    // thanked, even when the outer status is 0; with 0 the answer is dropped and only the progress
    // is ended.
    const Row rows[] = {
        {"refused", Value{{"result", Value{{"status", 1}}}, {"status", 0}},
         {"spinner:举报中...", "success:我们已收到您的举报"}},
        // The transport's own text follows the progress.
        {"the request fails", std::nullopt, {"spinner:举报中...", "error:网络异常"}},
        // An answer the transport cannot use: the progress ends with no text.
        {"an answer of no use", Value{{"result", Value{{"status", 0}}}}, {"spinner:举报中..."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.reply) {
            backend().script({"vantrel_report", 1}, *row.reply);
        } else {
            backend().injectFault({"vantrel_report", 1}, backend::Fault::http500(), backend::Times::Once);
        }
        // The history keeps growing from row to row, so its length is noted and only what came
        // after is compared. Order and number both count, and one message too many fails the row.
        const std::size_t before = kit::ProgressHUD::history().size();
        page->report();
        settle();
        const auto huds = kit::ProgressHUD::history();
        EXPECT_EQ(std::vector<std::string>(huds.begin() + std::ptrdiff_t(before), huds.end()), row.huds);
        // The history tells what was shown but not that it has gone, so the end of the progress is
        // checked on the screen.
        EXPECT_FALSE(driver->sees("举报中...")) << "the progress has ended";
        EXPECT_FALSE(driver->sees("举报失败"));
        // Lets time pass so that this row's message is not in the way of the next.
        driver->advance(3);
    }
}

TEST_F(LookInfoTest, UnusableUserIdsSendNothing) {
    // The number 10133 names a user who exists, yet it is turned down for its type. An empty
    // string and null are turned down as well, all before a request is made.
    const Value ids[] = {Value(10133), Value(""), Value()};
    for (const Value& id : ids) {
        const std::size_t before = backend().requests().size();
        auto page = open(id);
        ASSERT_TRUE(page);
        EXPECT_EQ(lastHud(), errorText("该用户已注销")) << id.description();
        EXPECT_EQ(backend().requests().size(), before) << id.description();
        nav->popViewController(false);
    }
    // Long or path-like ids go out as plain values and find nobody.
    for (const std::string& id : {std::string(10000, '7'), std::string("../../etc/passwd")}) {
        auto page = open(id);
        ASSERT_TRUE(page);
        // These are strings and not empty, so the page does not refuse them itself. With nobody
        // found, the button keeps its follow title.
        EXPECT_EQ(page->attentionBtn->currentTitle(), "立即关注");
        nav->popViewController(false);
    }
}

// ---- Follows and fans ----

class SocialListTest : public LookInfoTest {
protected:
    // toFans picks the list shown first; both are loaded whichever it is.
    std::shared_ptr<SocialListController> openList(bool toFans) {
        ScreenRouter::push(*nav, "socialList", "", Value{{"toFans", toFans}});
        driver->advance(1);
        settle();
        return driver->visibleController<SocialListController>();
    }
    // Reads the title from the cell the table gives, so it tests what the row shows and not the
    // data behind it. A missing cell or one of another class gives "(none)", which fails a
    // comparison with a readable text.
    static std::string buttonTitle(const std::shared_ptr<kit::TableView>& table, int row) {
        auto cell = std::dynamic_pointer_cast<SocialUserCell>(table->cellForRow({0, row}));
        return cell ? cell->relationButton()->currentTitle() : "(none)";
    }
};

TEST_F(SocialListTest, BothListsLoadOnOpen) {
    signInAsMe();
    auto screen = openList(true);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->attentionArr.size(), 5u);
    EXPECT_EQ(screen->fansArr.size(), 4u);
    // One screen width of 375: the fans are the second page of the scroller.
    EXPECT_EQ(screen->containerScroll->contentOffset().x, 375);
    EXPECT_EQ(buttonTitle(screen->fansTable, 0), "好友");  // 10088 follows back
    EXPECT_EQ(buttonTitle(screen->attentionTable, 1), "好友");  // 10088
    EXPECT_EQ(buttonTitle(screen->attentionTable, 2), "已关注");  // 10090
}

// A fan is a friend by any relation but 0; a followed user only by 2.
TEST_F(SocialListTest, EachListReadsTheRelationCodesItsOwnWay) {
    signInAsMe();
    Value users = Value::array();
    for (int relation : {0, 1, 2, 3}) {
        users.push(Value{{"uid", std::to_string(10300 + relation)},
                         {"nickname", "车友" + std::to_string(relation)},
                         {"followCount", 1},
                         {"fansCount", 1},
                         {"relation", relation}});
    }
    // Both lists get the very same rows, so a difference in titles can only come from how each
    // list reads the code. The scripts go in before the screen opens because it loads both lists
    // at once.
    backend().script({"vantrel_account", 20, 4}, Value{{"result", Value{{"status", 1}}}, {"fans", users}});
    backend().script({"vantrel_account", 20, 3}, Value{{"result", Value{{"status", 1}}}, {"follows", users}});
    auto screen = openList(true);
    ASSERT_TRUE(screen);
    const std::vector<std::string> fans{"关注", "好友", "好友", "好友"};
    // Relation 3 shows the difference best: the fans list calls it a friend, while here it is just
    // a followed user.
    const std::vector<std::string> follows{"已关注", "已关注", "好友", "已关注"};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(buttonTitle(screen->fansTable, row), fans[std::size_t(row)]);
        EXPECT_EQ(buttonTitle(screen->attentionTable, row), follows[std::size_t(row)]);
        auto cell = std::dynamic_pointer_cast<SocialUserCell>(screen->fansTable->cellForRow({0, row}));
        ASSERT_TRUE(cell);
        // White marks the fan who can still be followed, the colour the ones already counted as
        // friends.
        EXPECT_EQ(cell->relationButton()->backgroundColor,
                  row == 0 ? kit::Color::white() : colorWithHexString("#FFCD34", 1));
    }
}

TEST_F(SocialListTest, FollowingBackTurnsTheRowIntoFriends) {
    signInAsMe();
    auto screen = openList(true);
    ASSERT_TRUE(screen);
    // 10101 follows me, I do not follow back.
    ASSERT_EQ(screen->fansArr.arr()[1]["uid"].stringValue(), "10101");
    ASSERT_EQ(buttonTitle(screen->fansTable, 1), "关注");
    auto cell = std::dynamic_pointer_cast<SocialUserCell>(screen->fansTable->cellForRow({0, 1}));
    // Clicked twice with no settling between, so the second click meets a request still under way
    // and must not send another.
    cell->buttonClicked();
    cell->buttonClicked();
    settle();
    EXPECT_EQ(sent("vantrel_account", 20, 1), 1u);
    // The cell is fetched again here, since the row may have been drawn anew. The follows list on
    // the other page grows as well, from 5 to 6, without the screen being opened again.
    EXPECT_EQ(buttonTitle(screen->fansTable, 1), "好友");
    EXPECT_EQ(screen->attentionArr.size(), 6u);
}

TEST_F(SocialListTest, TheFollowsListAsksBeforeUnfollowing) {
    signInAsMe();
    auto screen = openList(false);
    ASSERT_TRUE(screen);
    auto cell = std::dynamic_pointer_cast<SocialUserCell>(screen->attentionTable->cellForRow({0, 1}));
    cell->buttonClicked();
    // The alert is up but not answered, so nothing may have been sent yet.
    EXPECT_EQ(sent("vantrel_account", 20, 2), 0u);
    ASSERT_TRUE(driver->answerAlert("取消关注")) << driver->lastError();
    settle();
    EXPECT_EQ(sent("vantrel_account", 20, 2), 1u);
    EXPECT_EQ(screen->attentionArr.size(), 4u);
}

TEST_F(SocialListTest, ListsReloadOnComingBackFromAProfile) {
    signInAsMe();
    auto screen = openList(false);
    ASSERT_TRUE(screen);
    // Row 1 is 10088, who follows me too. Going through the row and not through open() keeps the
    // list screen underneath, ready to be returned to.
    ASSERT_TRUE(driver->selectRow(screen->attentionTable, {0, 1})) << driver->lastError();
    driver->advance(1);
    settle();
    auto page = driver->visibleController<LookInfoViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->uid(), "10088");
    ASSERT_TRUE(driver->tap(page->attentionBtn));
    ASSERT_TRUE(driver->answerAlert("取消关注")) << driver->lastError();
    settle();
    nav->popViewController(false);
    driver->advance(1);
    settle();
    // The same screen object, refreshed on its return: 5 follows less one. 10088 remains a fan, so
    // that row falls from friend back to the offer to follow.
    EXPECT_EQ(screen->attentionArr.size(), 4u);
    EXPECT_EQ(buttonTitle(screen->fansTable, 0), "关注");
}

TEST_F(SocialListTest, EmptyAndFailedListsAndNoSkippedPage) {
    // A newly seeded account with nobody on either side, so both lists come back empty.
    seedAccount("10500", "13900003333", "secret1");
    signIn("10500", "13900003333");
    auto screen = openList(false);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->noDataView && screen->noFansDataView);
    EXPECT_EQ(screen->noDataView->textLabel->text(), "您还未关注任何人");
    EXPECT_EQ(screen->noFansDataView->textLabel->text(), "当前未有人关注您");

    // Only one request fails. The retry below then meets a working back end, which shows whether
    // the failed page was counted.
    backend().injectFault({"vantrel_account", 20, 3}, backend::Fault::http500(), backend::Times::Once);
    screen->loadMoreAttentionData();
    settle();
    EXPECT_EQ(screen->noDataView->textLabel->text(), "当前网络不可用，请检查");
    EXPECT_EQ(screen->page, 1);
    screen->loadMoreAttentionData();
    settle();
    // The opening asked for page 1, and the failed request and its retry both for page 2. Moving
    // the page number on before the reply would have made the last one 3.
    auto pages = accountRequests(20, 3);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].data["pageid"].integerValue(), 2);
    EXPECT_EQ(pages[2].data["pageid"].integerValue(), 2);
}

}  // namespace client::lookinfotest
