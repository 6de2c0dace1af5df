// The user tab's entries with their login gates and targets, the violation
// entry's switch, the badges, what every appearance refreshes and the
// opened message notification.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/Settings.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "src/session/PlistStore.h"
#include "src/ui/AdvertViewController.h"
#include "src/ui/RoutedScreen.h"
#include "src/ui/TabBarBadge.h"
#include "src/user/RowBadge.h"
#include "src/user/SocialListController.h"
#include "tests/src/app/UserTabTest.h"

namespace client::user_tab_test {
namespace {

using kit::Value;

class UserTabEntriesTest : public UserTabTest {
protected:
    // Taps an entry, scrolling the page up first when it is below the fold.
    bool tapEntry(const std::string& text) {
        // When the first tap succeeds the page does not move. Otherwise it is scrolled by 300
        // points and the second tap decides the result, so the driver's last error then belongs to
        // that attempt.
        if (driver->tap(text)) return true;
        driver->drag(tab()->rootScrollVew, {0, -300});
        driver->settle();
        return driver->tap(text);
    }
    // Describes the top screen as one string. The classes serving several targets come first,
    // because their name alone would not tell the target: a routed screen gives its target, a web
    // page its title and address, a social list its direction. Others give their class name, an
    // empty stack an empty string.
    std::string shown() const {
        auto top = userNav()->topViewController();
        if (auto routed = std::dynamic_pointer_cast<RoutedScreen>(top)) return "routed:" + routed->target;
        if (auto web = std::dynamic_pointer_cast<AdvertViewController>(top)) return web->titleName + " " + web->adUrl;
        if (auto social = std::dynamic_pointer_cast<SocialListController>(top)) {
            return social->toFans ? "SocialListController fans" : "SocialListController follows";
        }
        return top ? std::string(top->className()) : "";
    }
    void backToTab() {
        userNav()->popToRootViewController(false);
        // Undoes the scrolling of tapEntry, so that entries at the top of the page can be reached
        // again.
        tab()->rootScrollVew->setContentOffset({0, 0});
        driver->advance(0.5);
    }
    // Unread counts are one text with three numbers separated by commas, stored under the user's
    // id; the achievements are a number under the same id in a dictionary of their own.
    static void writeCounts(const std::string& unread, int achievements) {
        PlistStore::write("community.plist",
                          Value{{kUid, unread}, {"achievement", Value{{kUid, achievements}}}});
    }
    bool tabDot() const { return app->tabBar->tabBar()->viewWithTag(kTabBadgeTagBase + 3) != nullptr; }
};

TEST_F(UserTabEntriesTest, EveryEntryOpensItsScreenForASignedInUser) {
    signInBeforeLaunch();
    openUserTab();
    const std::string web = "http://" + kit::Settings::string("backend.web_host") + "/QA_platform/";
    // Web entries are compared with title and full address, so the signed-in user's id in the
    // query is checked too. The level label Lv.6 has to lead to the same page as 我的等级.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"消息", "CommunityNotiController"},
        {"我的成就", "AchievementManagerController"},
        {"积分商城", "CreditWebViewController"},
        {"我的帖子", "MyPostController"},
        {"我的收藏", "MyCollectController"},
        {"关注的专区", "AttentionViewController"},
        {"我的爱车", "CarListViewController"},
        {"违章查缴", "RegulationsController"},
        {"专业认证", "专业认证 " + web + "approve.html?userId=10086"},
        {"意见反馈", "FeedViewController"},
        {"设置", "SetViewController"},
        {"我的等级", "我的等级 " + web + "experience.html?userId=10086"},
        {"Lv.6", "我的等级 " + web + "experience.html?userId=10086"},
        {"托凡币", "托凡币 " + web + "car_icon.html?userId=10086"},
        {"关注", "SocialListController follows"},
        {"粉丝", "SocialListController fans"},
    };
    for (const auto& [entry, screen] : entries) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(tapEntry(entry)) << driver->lastError();
        driver->advance(1);
        // Compared before the replies are settled, so the right screen has to be on top whatever
        // the backend answers.
        EXPECT_EQ(shown(), screen);
        // The screen's first page has come before the person goes back.
        settleReplies();
        EXPECT_FALSE(loginShown());
        backToTab();
    }
    // The mall is reported with its label; the avatar opens the personal data.
    int mallEvents = 0;
    // One tap on the mall in the loop above has to leave exactly one such record.
    for (const auto& r : kit::Analytics::records()) mallEvents += r.name == "User_Store" && r.label == "Me";
    EXPECT_EQ(mallEvents, 1);
    ASSERT_TRUE(driver->tap(tab()->avatarButton));
    driver->advance(1);
    EXPECT_EQ(shown(), "HomePageViewController");
}

TEST_F(UserTabEntriesTest, AVisitorMeetsTheLoginGateExceptOnFeedbackAndSettings) {
    openUserTab();
    const std::vector<std::pair<std::string, bool>> entries = {
        {"消息", true},     {"我的成就", true}, {"积分商城", true}, {"我的帖子", true}, {"我的收藏", true},
        {"关注的专区", true}, {"我的爱车", true}, {"违章查缴", true}, {"专业认证", true}, {"意见反馈", false},
        {"设置", false},
    };
    for (const auto& [entry, gated] : entries) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(tapEntry(entry)) << driver->lastError();
        driver->advance(1);
        // Checks both directions: the gate has to appear on the closed entries and must stay away
        // from feedback and settings.
        EXPECT_EQ(loginShown(), gated);
        if (gated) {
            // The login is presented over the tab and not pushed, so the stack still holds only
            // its root.
            EXPECT_EQ(userNav()->viewControllers().size(), 1u);
            // The login has to go before the next round, or it would cover the entries and make
            // the next check true by itself.
            userNav()->dismissViewController(false);
            driver->settle();
        }
        backToTab();
    }
    ASSERT_TRUE(driver->tap(tab()->avatarButton));
    driver->advance(1);
    EXPECT_TRUE(loginShown());
}

TEST_F(UserTabEntriesTest, TheViolationEntryFollowsItsSwitch) {
    for (int on : {1, 0}) {
        SCOPED_TRACE(on);
        // The switch is read from the service's configuration, so each value gets a new fixture
        // with the reply scripted before the tab opens.
        TearDown();
        SetUp();
        freshServices();
        Value config{{"result", Value{{"status", 1}, {"reason", ""}}},
                     {"configs", Value{{"car_illegal_switch", on}}}};
        // Answers every request for the configuration, so a repeated one cannot bring back another
        // value.
        backend().script(backend::Operation("QA_platform", 9), config, backend::Times::Always);
        openUserTab();
        auto list = tab()->_userView;
        EXPECT_EQ(list->queryView->hidden, on == 0);
        // The hidden block is worth 54 points everywhere: 459 to 405 for the list, 669 to 615 for
        // the page and 63 to 9 for the space above the last group. A change to one of these has to
        // be carried through the others.
        EXPECT_EQ(list->frame().height, on ? 459 : 405);
        EXPECT_EQ(tab()->rootScrollVew->contentSize().height, on ? 669 : 615);
        EXPECT_EQ(list->thirdlyObjectTopSpace, on ? 63 : 9);
        // The last group moves up by the hidden block.
        EXPECT_LE(list->setButton->convertRect(list->setButton->bounds(), list.get()).y + 38, list->frame().height);
    }
}

TEST_F(UserTabEntriesTest, TheBadgesFollowTheStoredCounts) {
    signInBeforeLaunch();
    struct Case {
        const char* unread;
        int achievements;
        bool number, dot, tabDotShown;
        const char* text;
    };
    // The number is the sum of the three counts, so "1,2,0" shows 3. Achievements above zero give
    // a dot, and either of the two lights the tab's dot. Negative numbers and text such as "abc"
    // count as nothing, so the last case shows no badge at all.
    const Case cases[] = {
        {"1,2,0", 0, true, false, true, "3"},
        {"0,0,0", 2, false, true, true, ""},
        {"0,0,0", 0, false, false, false, ""},
        {"-5,abc,0", -1, false, false, false, ""},
    };
    openUserTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unread);
        writeCounts(c.unread, c.achievements);
        // Set to 5 beforehand so that both outcomes can be seen: the icon keeps its 5 while
        // something is unread and drops to 0 when nothing is.
        kit::Application::shared().applicationIconBadgeNumber = 5;
        // Leaving for another tab and returning makes the user tab appear again, and that is when
        // it reads the stored counts.
        app->tabBar->userSelectTab(0);
        driver->advance(0.5);
        selectUserTab();
        auto list = tab()->_userView;
        EXPECT_EQ(!list->communityMsgNumberLab->hidden, c.number);
        EXPECT_EQ(list->messageBadge->isPulsing(), c.number);
        // The text is compared only while the number shows; a hidden badge may hold any text.
        if (c.number) {
            EXPECT_EQ(list->messageBadge->text(), c.text);
        }
        EXPECT_EQ(!list->achevementNumberLab->hidden, c.dot);
        EXPECT_FALSE(list->achievementBadge->isPulsing());
        EXPECT_EQ(tabDot(), c.tabDotShown);
        EXPECT_EQ(kit::Application::shared().applicationIconBadgeNumber, c.tabDotShown ? 5 : 0);
    }
    // A new message while the tab shows only moves the number.
    writeCounts("4,0,0", 0);
    kit::NotificationCenter::defaultCenter().post("passPostNotification");
    // The notification carries no count: the tab has to read the store again, and does so within
    // the post, as no time is advanced.
    EXPECT_EQ(tab()->_userView->messageBadge->text(), "4");
}

TEST_F(UserTabEntriesTest, EveryAppearanceRefreshesNameAndAvatarAndTheCarListReloadsTheProfileOnce) {
    signInBeforeLaunch();
    openUserTab();
    // Taken after the tab has opened, so the first load is left out and the checks below count
    // only what each step adds.
    const int profiles = sent("QA_platform", 4);
    const int honours = sent("experiences_scores", 2);
    // The name changed elsewhere shows at the next appearance, with no request.
    Users::setNickName(std::string("新名字"));
    ASSERT_TRUE(tapEntry("设置"));
    driver->advance(1);
    ASSERT_TRUE(driver->back());
    settleReplies();
    EXPECT_EQ(tab()->userNameLabel->text(), "新名字");
    // Coming back from the settings refreshes the label from the stored user and must not cost a
    // profile request.
    EXPECT_EQ(sent("QA_platform", 4), profiles);

    // After the car list the profile (not the honour) is asked once; its
    // spinner holds the screen until the list is in.
    backToTab();
    ASSERT_TRUE(tapEntry("我的爱车"));
    driver->advance(1);
    settleReplies();
    ASSERT_TRUE(driver->back()) << driver->lastError();
    settleReplies();
    // The visit to the car list adds exactly one profile request, while the honour count below
    // stays as it was.
    EXPECT_EQ(sent("QA_platform", 4), profiles + 1);
    EXPECT_EQ(sent("experiences_scores", 2), honours);
    app->tabBar->userSelectTab(0);
    driver->advance(0.5);
    selectUserTab();
    // Another appearance without a visit to the car list asks for nothing, so the reload has to be
    // used up by the first return.
    EXPECT_EQ(sent("QA_platform", 4), profiles + 1);

    // A pull asks for both; the icon stops after two seconds whatever happens.
    pullToRefresh();
    EXPECT_EQ(sent("QA_platform", 4), profiles + 2);
    EXPECT_EQ(sent("experiences_scores", 2), honours + 1);
    // The requests are already out and the icon still turns; it is the passing of two seconds that
    // stops it.
    EXPECT_TRUE(tab()->_refreshHeader->isRefreshing);
    driver->advance(2);
    EXPECT_FALSE(tab()->_refreshHeader->isRefreshing);
}

TEST_F(UserTabEntriesTest, AnOpenedMessageNotificationOpensTheMessageCentreOnce) {
    struct Case {
        const char* name;
        bool signedIn;
        Value payload;
        const char* opens;
    };
    const Case cases[] = {
        {"a reply, signed in", true, Value{{"type", 6}, {"title", "新回复"}}, "CommunityNotiController"},
        {"a system notice as text", true, Value{{"type", "8"}}, "CommunityNotiController"},
        {"a news reply", true, Value{{"type", 1001}}, "CommunityNotiController"},
        {"a visitor", false, Value{{"type", 6}}, "login"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Signing in has to come before the launch, so every case needs a new fixture and not just
        // another payload.
        TearDown();
        SetUp();
        freshServices();
        if (c.signedIn) signInBeforeLaunch();
        openUserTab();
        // Starts from the first tab, so that the selected index of 3 below is the work of the
        // notification.
        app->tabBar->userSelectTab(0);
        driver->advance(0.5);
        // The phone is locked; the person opens the notification.
        auto& a = kit::Application::shared();
        a.moveToBackground();
        a.enterForeground();
        // The payload arrives between entering the foreground and becoming active, the order in
        // which the platform reports an opened notification. The result is checked only after
        // becoming active.
        app->didReceiveRemoteNotification(a, c.payload);
        a.becomeActive();
        settleReplies();
        driver->advance(1);
        EXPECT_EQ(app->tabBar->selectedIndex(), 3);
        if (std::string(c.opens) == "login") {
            EXPECT_TRUE(loginShown());
        } else {
            EXPECT_EQ(shown(), c.opens);
        }
        // Dropped for the visitor as well, although only the login was shown, so the message
        // centre does not open by itself later.
        EXPECT_TRUE(app->mePushInfo.isNull());
        // Consumed: coming back to the tab opens nothing more.
        if (!c.signedIn) {
            // The login covers the tab and has to be dismissed first, as the last check expects
            // that it does not come back.
            userNav()->dismissViewController(false);
            driver->settle();
        }
        backToTab();
        app->tabBar->userSelectTab(0);
        driver->advance(0.5);
        selectUserTab();
        EXPECT_EQ(userNav()->viewControllers().size(), 1u);
        EXPECT_FALSE(loginShown());
    }
    // Payloads that are not messages do nothing and are dropped.
    for (const Value& payload : {Value{{"type", 7}}, Value{{"type", "abc"}}, Value("6")}) {
        app->mePushInfo = payload;
        kit::NotificationCenter::defaultCenter().post("topicPostNotification");
        driver->advance(0.5);
        EXPECT_EQ(userNav()->viewControllers().size(), 1u);
        EXPECT_TRUE(app->mePushInfo.isNull());
    }
}

}  // namespace
}  // namespace client::user_tab_test
