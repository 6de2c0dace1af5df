// The user tab's "签到" and the rating card after a streak of three days.

#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/Toast.h"
#include "src/posts/NoticeView.h"
#include "src/ui/SignInCard.h"
#include "tests/src/app/UserTabTest.h"

namespace client::user_tab_test {
namespace {

using kit::Value;

constexpr double kDay = 24 * 60 * 60;

class UserTabSignInTest : public UserTabTest {
protected:
    int clicks() const {
        int n = 0;
        for (const auto& r : kit::Analytics::records()) n += r.name == "User_Registration_Click";
        return n;
    }
    void tapSignIn() {
        ASSERT_TRUE(driver->tap("签到"));
        settleReplies();
        driver->advance(0.5);
    }
    std::shared_ptr<SignInCard> card() const {
        auto c = tab()->signIn->signinView();
        return c && c->window() ? c : nullptr;
    }
    void closePopup() {
        ASSERT_TRUE(driver->tapAt({10, 30}));
        driver->advance(0.5);
    }
    bool ratingShown() const { return tab()->_notView && tab()->_notView->window(); }
    static std::string ratingKey() { return "score_" + kit::Bundle::main().shortVersion; }
    // Leaves the tab and comes back, as a person switching tabs.
    void reselectUserTab() {
        app->tabBar->userSelectTab(0);
        driver->advance(0.5);
        selectUserTab();
        driver->advance(0.5);
    }
};

TEST_F(UserTabSignInTest, AVisitorGetsTheLoginScreenAndNoRequest) {
    openUserTab();
    ASSERT_TRUE(driver->tap("签到"));
    driver->advance(1);
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(loginShown());
    EXPECT_EQ(sent("experiences_scores", 13), 0);
    EXPECT_EQ(sent("experiences_scores", 1), 0);
}

TEST_F(UserTabSignInTest, SigningInOnThreeDaysThenTheRatingCardOncePerVersion) {
    signInBeforeLaunch();
    openUserTab();
    for (int day = 1; day <= 2; ++day) {
        SCOPED_TRACE(day);
        tapSignIn();
        ASSERT_TRUE(card());
        EXPECT_EQ(card()->dayLab()->text(), "第" + std::to_string(day) + "天");
        closePopup();
        // The same day again shows the stored streak.
        tapSignIn();
        ASSERT_TRUE(card());
        EXPECT_EQ(card()->dayLab()->text(), "您已累计签到" + std::to_string(day) + "天");
        closePopup();
        reselectUserTab();
        EXPECT_FALSE(ratingShown());
        driver->advance(kDay);
    }
    EXPECT_EQ(clicks(), 4);

    // Day three earns the award; its pop-up first, then the card.
    tapSignIn();
    EXPECT_TRUE(driver->sees("签到达人"));
    EXPECT_FALSE(card());
    ASSERT_TRUE(driver->tap("暂不领取"));
    driver->advance(0.5);
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->dayLab()->text(), "您已累计签到3天");
    closePopup();

    // With a streak of three the tab asks for a rating, once for this version.
    reselectUserTab();
    ASSERT_TRUE(ratingShown());
    EXPECT_TRUE(driver->sees("五星鼓励"));
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey(ratingKey()), "YES");
    closePopup();
    EXPECT_FALSE(ratingShown());
    reselectUserTab();
    EXPECT_FALSE(ratingShown());

    // A new version asks again; "我要反馈" leads to the feedback page.
    kit::Bundle::main().shortVersion = "2.2.0";
    reselectUserTab();
    ASSERT_TRUE(ratingShown());
    ASSERT_TRUE(driver->tap("我要反馈"));
    driver->advance(1);
    EXPECT_EQ(userNav()->topViewController()->className(), "FeedViewController");
    EXPECT_FALSE(ratingShown());

    // And the next version's card sends "赏个好评" to the store page.
    userNav()->popToRootViewController(false);
    kit::Bundle::main().shortVersion = "2.3.0";
    reselectUserTab();
    ASSERT_TRUE(ratingShown());
    ASSERT_TRUE(driver->tap("赏个好评"));
    driver->advance(1);
    EXPECT_FALSE(ratingShown());
    ASSERT_FALSE(kit::Application::shared().openedURLs().empty());
    EXPECT_NE(kit::Application::shared().openedURLs().back().find("/app/id"), std::string::npos);
}

TEST_F(UserTabSignInTest, ARefusedSignInShowsItsToastAndAShortStreakNoRating) {
    signInBeforeLaunch();
    kit::UserDefaults::standard().set(std::string(kUid) + "_Index", 2);
    openUserTab();
    EXPECT_FALSE(ratingShown());
    backend().script(backend::Operation("experiences_scores", 1, 10),
                     Value{{"result", Value{{"status", 1}}}, {"status", 0}, {"message", "签到失败了"}});
    tapSignIn();
    EXPECT_EQ(kit::Toast::history().back(), "签到失败");
    EXPECT_FALSE(card());
    EXPECT_EQ(kit::UserDefaults::standard().get(std::string(kUid) + "_Index").integerValue(), 2);
}

}  // namespace
}  // namespace client::user_tab_test
