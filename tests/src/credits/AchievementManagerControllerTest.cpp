// The achievement titles screen against the stand-in's growth state: the
// rows, a claim (granted, granted again, then nothing left), the default
// title moving while the old one is off screen, the refusals, and the empty
// and no-network states.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ui/TableView.h"
#include "src/credits/AchievementCell.h"
#include "src/credits/AchievementManagerController.h"
#include "src/ui/NoDataView.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/credits/CreditsTest.h"

namespace client::credits_test {
namespace {

using kit::Value;

// Sections of the stand-in's seven achievements.
constexpr int kStarter = 0;    // the default title, level 2, 12 of 30
constexpr int kSignIn = 1;     // two prizes waiting
constexpr int kComments = 2;   // one prize waiting, 60 of 50
constexpr int kShares = 3;     // level 0
constexpr int kPosts = 4;      // "rankTimes" 0
constexpr int kFans = 6;       // the last row

// Each achievement is a section with a single row, so the section numbers above also index
// modelArray.
class AchievementTitlesTest : public CreditsTest {
protected:
    // A failed assertion here leaves only this helper, not the calling test. The list may still be
    // loading on return, so tests follow up with listed().
    void openScreen() {
        screen = std::dynamic_pointer_cast<AchievementManagerController>(
            ScreenRouter::make("achievementTitles", "", Value::dict()));
        ASSERT_TRUE(screen);
        nav->pushViewController(screen, false);
        driver->settle();
    }
    // Waits for the models and also for the first cell, since the data can arrive before the table
    // has rows to show.
    bool listed(std::size_t count = 7) {
        return driver->waitUntil([&] { return screen->modelArray.size() == count && row(0); });
    }
    // The layout is brought up to date first, so that the cell matches the current models. The
    // result is null for a section that is off screen.
    std::shared_ptr<AchievementCell> row(int section) {
        screen->table->layoutIfNeeded();
        return std::dynamic_pointer_cast<AchievementCell>(screen->table->cellForRow(kit::IndexPath::forRow(0, section)));
    }
    // Use this for sections further down, where row() alone may give null. Scrolling can push
    // earlier rows off screen, so cells fetched before may no longer be shown.
    std::shared_ptr<AchievementCell> scrolledTo(int section) {
        screen->table->scrollToRow(kit::IndexPath::forRow(0, section), kit::TableView::ScrollPosition::Middle, false);
        return row(section);
    }
    // The default row is recognised by both its picture and its disabled button, as a default
    // title cannot be chosen again.
    static bool isDefaultLook(const AchievementCell& cell) {
        return cell.setAwardBtn->zanImage->image->name() == "us_achievement_set_select" &&
               !cell.setAwardBtn->userInteractionEnabled;
    }
    // Checks the touch state together with the orange border, so a row that looks claimable but
    // ignores taps does not pass.
    static bool waitsForClaim(const AchievementCell& cell) {
        return cell.awardBtn->userInteractionEnabled && cell.awardBtn->layer().borderColor == kit::Color::rgb(255, 130, 0);
    }

    std::shared_ptr<AchievementManagerController> screen;
};

TEST_F(AchievementTitlesTest, RowsShowLevelsBarsAndWaitingPrizes) {
    openScreen();
    ASSERT_TRUE(listed());
    EXPECT_TRUE(driver->sees("成就称号管理"));
    EXPECT_TRUE(driver->sees("设为默认的称号将会显示在您的社区昵称后面"));
    // Compares pointers: the current model must be the very object in the list, not an equal copy.
    EXPECT_EQ(screen->currentModel, screen->modelArray[kStarter]);

    auto starter = row(kStarter);
    EXPECT_EQ(starter->rankLabel->text(), "V2");
    EXPECT_EQ(starter->achivementNameLabel->text(), "新手上路");
    EXPECT_EQ(starter->totalLabel->text(), "新手上路 V2");
    // 12 of 30 days gives 12 / 30 = 0.4, and the days still missing are 30 - 12 = 18.
    EXPECT_DOUBLE_EQ(starter->progressView->progress(), 0.4);
    EXPECT_EQ(starter->taskLabel->text(), "累计登录30天");
    EXPECT_FALSE(starter->needLabel->hidden);
    EXPECT_EQ(starter->needLabel->text(), "还差18天");
    EXPECT_TRUE(isDefaultLook(*starter));
    EXPECT_FALSE(waitsForClaim(*starter));
    EXPECT_EQ(starter->awardBtn->currentTitleColor(), kit::Color::rgb(168, 168, 168));

    // A prize waits: an orange, tappable "领奖", a full bar, the level reached.
    auto signIn = row(kSignIn);
    EXPECT_TRUE(waitsForClaim(*signIn));
    EXPECT_DOUBLE_EQ(signIn->progressView->progress(), 1.0);
    EXPECT_TRUE(signIn->needLabel->hidden);
    EXPECT_EQ(signIn->taskLabel->text(), "距下一等级：已达成");
    const auto& text = signIn->taskLabel->attributedText();
    // The last three characters, "已达成", are green and the text before them is grey. The text has 9
    // characters, so the tail starts at index 6 and index 5, the colon, is the last grey one.
    const std::size_t tail = text.length() - 3;
    EXPECT_EQ(text.attributesAt(tail - 1).color, kit::Color::rgb(102, 102, 102));
    EXPECT_EQ(text.attributesAt(tail).color, kit::Color::rgb(78, 195, 80));
    EXPECT_EQ(text.attributesAt(tail + 2).color, kit::Color::rgb(78, 195, 80));

    // "rankTimes" 0: an empty bar.
    EXPECT_DOUBLE_EQ(scrolledTo(kPosts)->progressView->progress(), 0.0);
    EXPECT_FALSE(scrolledTo(kPosts)->progressView->striped());
}

TEST_F(AchievementTitlesTest, AClaimReplacesTheRowAndLowersTheCountOnlyWhenNothingIsLeft) {
    // Two unclaimed achievements are stored up front, so a count that stays can be told from one
    // that drops to 1.
    CommunityFile::addAchievement();
    CommunityFile::addAchievement();
    openScreen();
    ASSERT_TRUE(listed());
    auto signIn = row(kSignIn);
    // Two quick taps: one claim.
    ASSERT_TRUE(driver->tap(signIn->awardBtn));
    // The result is not checked, because the button may already refuse the tap. What matters is
    // that only one request was received.
    driver->tap(signIn->awardBtn);
    // The reply brings the new level and the next prize, 2032, in place of the claimed 2031.
    ASSERT_TRUE(driver->waitUntil([&] { return screen->modelArray[kSignIn]->rank == 3 && screen->modelArray[kSignIn]->priceID == 2032; }));
    EXPECT_EQ(received(8, 2), 1);
    EXPECT_EQ(lastReceived(8, 2), (Value{{"op_type", 2}, {"action_type", 10}, {"aid", 2031}}));
    // Another prize still waits: the count stays, the row still offers it.
    EXPECT_EQ(storedUnclaimed(), 2);
    // The row is fetched again, because the claim may have put another cell in its place.
    EXPECT_TRUE(waitsForClaim(*row(kSignIn)));
    driver->advance(1);
    EXPECT_TRUE(driver->sees("托凡币+50"));

    ASSERT_TRUE(driver->tap(row(kSignIn)->awardBtn));
    // A prize id of 0 means nothing is left to claim, and only this second claim lowers the stored
    // count from 2 to 1.
    ASSERT_TRUE(driver->waitUntil([&] { return screen->modelArray[kSignIn]->priceID == 0; }));
    auto done = row(kSignIn);
    EXPECT_EQ(done->rankLabel->text(), "V4");
    EXPECT_EQ(done->taskLabel->text(), "连续签到21天");
    EXPECT_EQ(done->needLabel->text(), "还差7天");
    // 14 of 21 days done leaves 7, and the bar is the same ratio.
    EXPECT_DOUBLE_EQ(done->progressView->progress(), 14.0 / 21);
    EXPECT_FALSE(waitsForClaim(*done));
    EXPECT_EQ(storedUnclaimed(), 1);
    // Its grey button takes no tap.
    driver->tap(done->awardBtn);
    driver->advance(0.5);
    EXPECT_EQ(received(8, 2), 2);
}

TEST_F(AchievementTitlesTest, RefusedAndBareClaims) {
    openScreen();
    ASSERT_TRUE(listed());
    // The outer result reports that the request worked, while the separate status of 0 refuses the
    // claim. Both have to be read.
    backend().script({"experiences_scores", 8, 2}, Value{{"result", Value{{"status", 1}}}, {"status", 0}});
    ASSERT_TRUE(driver->tap(scrolledTo(kComments)->awardBtn));
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "领取失败"; }));
    EXPECT_TRUE(waitsForClaim(*row(kComments)));
    // Time passes so that the failure message is out of the way before the next claim.
    driver->advance(3);

    // Granted without the achievement's new state: the row stays, claimed.
    CommunityFile::addAchievement();
    backend().script({"experiences_scores", 8, 2}, Value{{"result", Value{{"status", 1}}}, {"status", 1}});
    ASSERT_TRUE(driver->tap(row(kComments)->awardBtn));
    // The count falls from 1 to 0 although the reply holds no new state, since a status of 1 is
    // enough to grant the claim.
    ASSERT_TRUE(driver->waitUntil([&] { return storedUnclaimed() == 0; }));
    auto kept = row(kComments);
    EXPECT_EQ(kept->achivementNameLabel->text(), "评论达人");
    EXPECT_EQ(kept->rankLabel->text(), "V1");
    EXPECT_FALSE(waitsForClaim(*kept));
    // 60 comments of the 50 the next level needs.
    EXPECT_DOUBLE_EQ(kept->progressView->progress(), 1.0);
}

TEST_F(AchievementTitlesTest, TheDefaultMovesAndClearsTheOldRowOffScreen) {
    openScreen();
    ASSERT_TRUE(listed());
    // Level 0 is refused without a request.
    ASSERT_TRUE(driver->tap(scrolledTo(kShares)->setAwardBtn));
    EXPECT_EQ(kit::ProgressHUD::status(), "设置默认称号的成就等级必须大于0级");
    // No request was received, so the refusal was decided in the app from the level alone.
    EXPECT_EQ(received(8, 5), 0);
    driver->advance(3);

    auto fans = scrolledTo(kFans);
    // A null row shows that no cell exists for the old default. Its flag must therefore be cleared
    // in the model, and the cell picks it up when it is scrolled back.
    ASSERT_FALSE(row(kStarter));  // the old default is off screen
    ASSERT_TRUE(driver->tap(fans->setAwardBtn));
    // A second quick tap must not send another request, as the count below shows.
    driver->tap(fans->setAwardBtn);
    ASSERT_TRUE(driver->waitUntil([&] { return screen->currentModel == screen->modelArray[kFans]; }));
    EXPECT_EQ(received(8, 5), 1);
    EXPECT_EQ(lastReceived(8, 5), (Value{{"op_type", 5}, {"action_type", 7}}));
    EXPECT_TRUE(isDefaultLook(*row(kFans)));
    EXPECT_FALSE(screen->modelArray[kStarter]->isDefaultAch);
    // The default takes no tap.
    driver->tap(row(kFans)->setAwardBtn);
    driver->advance(0.5);
    EXPECT_EQ(received(8, 5), 1);

    // Scrolling back builds the row from the model, so a flag left set would show two defaults.
    auto starter = scrolledTo(kStarter);
    ASSERT_TRUE(starter);
    EXPECT_FALSE(isDefaultLook(*starter));
    EXPECT_EQ(starter->setAwardBtn->zanImage->image->name(), "us_achievement_set_normal");
    EXPECT_TRUE(starter->setAwardBtn->userInteractionEnabled);

    // The stand-in keeps the choice: a fresh screen shows it.
    nav->popViewController(false);
    // The new screen loads its list from the backend, so the choice cannot come from the old
    // screen's memory.
    openScreen();
    ASSERT_TRUE(listed());
    EXPECT_EQ(screen->currentModel, screen->modelArray[kFans]);
}

TEST_F(AchievementTitlesTest, EmptyAndNoNetworkStates) {
    // A successful reply with an empty list, which must not look like a failed request.
    backend().script({"experiences_scores", 8, 3},
                     Value{{"result", Value{{"status", 1}}}, {"titlesManage", Value::array()}});
    openScreen();
    ASSERT_TRUE(driver->waitForText("您还没有获得任何成就～"));
    EXPECT_EQ(screen->table->numberOfSections(), 0);
    // The refresh hint belongs to the no-network state, so its absence tells the two states apart.
    EXPECT_FALSE(driver->sees("点击刷新"));
}

TEST_F(AchievementTitlesTest, TapsOnTheNoNetworkStateEachSendOneRequestAndNeverDoubleTheRows) {
    // Only the first load fails, so the requests sent by the taps succeed.
    backend().injectFault({"experiences_scores", 8, 3}, backend::Fault::http500(), backend::Times::Once);
    openScreen();
    ASSERT_TRUE(driver->waitForText("当前网络不可用，请检查"));
    EXPECT_TRUE(driver->sees("点击刷新"));
    // Drops the failed first request from the count, leaving only those caused by the taps.
    backend().clearRequests();
    // Two taps before the first reply: two requests, one list.
    ASSERT_TRUE(driver->tap(screen->noDataView));
    ASSERT_TRUE(driver->tap(screen->noDataView));
    ASSERT_TRUE(driver->waitUntil([&] { return received(8, 3) == 2 && listed(); }));
    // Leaves time for a late reply. If the second reply added to the list instead of replacing it,
    // there would be 14 rows.
    driver->advance(0.5);
    EXPECT_EQ(screen->modelArray.size(), 7u);
    EXPECT_EQ(screen->table->numberOfSections(), 7);
    EXPECT_TRUE(screen->noDataView->hidden);
}

TEST_F(AchievementTitlesTest, OddValuesGiveTheNearestSoundLook) {
    struct Case {
        const char* name;
        Value titles;
        std::size_t rows;
        double bar;
    };
    // Builds a list of one achievement with varying progress. The prize id is text without digits
    // and the default flag is null, so each case also checks that neither breaks the row.
    auto one = [](Value times, Value rankTimes) {
        return Value::array({Value{{"title", "测试"}, {"curRank", 1}, {"times", std::move(times)},
                                   {"rankTimes", std::move(rankTimes)}, {"prizeId", "abc"}, {"isDefault", Value()}}});
    };
    // The expected bar is times / rankTimes kept within 0 and 1: -5 of 10 gives 0, "5次" is read as
    // 5 and gives 0.5, and 30 of 10 gives 1. Text without digits counts as 0, and a rankTimes of 0
    // gives an empty bar.
    const std::vector<Case> cases = {
        {"titles not a list", Value("titles"), 0, 0},
        {"negative times", one(-5, 10), 1, 0},
        {"times as text", one("abc", 10), 1, 0},
        {"times as digits", one("5次", 10), 1, 0.5},
        {"beyond the next level", one(30, 10), 1, 1},
        {"rankTimes as text", one(3, "x"), 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend().script({"experiences_scores", 8, 3}, Value{{"result", Value{{"status", 1}}}, {"titlesManage", c.titles}});
        openScreen();
        // With no rows listed() could never succeed, since it also needs a first cell, so the
        // empty-state text is awaited instead.
        if (c.rows == 0) {
            ASSERT_TRUE(driver->waitForText("您还没有获得任何成就～"));
        } else {
            ASSERT_TRUE(listed(c.rows));
            EXPECT_DOUBLE_EQ(row(0)->progressView->progress(), c.bar);
            // The prize id "abc" must not count as a waiting prize.
            EXPECT_FALSE(waitsForClaim(*row(0)));
        }
        // The screen is removed before the next case, so its texts cannot satisfy the next wait.
        nav->popViewController(false);
        driver->settle();
    }
}

}  // namespace
}  // namespace client::credits_test
