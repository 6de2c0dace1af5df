/*
 * Checks how the community and user tab roots react in a launched app. A notification payload is
 * stored on the delegate first and a notification without data is posted after it; the root reads
 * the stored payload, opens the matching screen and clears the payload. The order matters, because
 * the post is only the signal to look. Around this the tests follow the badges on the tab bar,
 * which the roots take away when they appear.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/NavigationController.h"
#include "src/forum/HotViewController.h"
#include "src/forum/TopicHomeController.h"
#include "src/posts/DiscussDetailController.h"
#include "src/session/CommunityFile.h"
#include "src/session/Users.h"
#include "src/live/LiveViewerController.h"
#include "src/ui/RoutedScreen.h"
#include "src/ui/TabBarBadge.h"
#include "src/user/CommunityNotiController.h"
#include "src/session/Users.h"
#include "src/user/UserViewController.h"
#include "tests/src/app/AppTest.h"

namespace client {
namespace {

using testsupport::AppTest;

class TabRootsTest : public AppTest {
protected:
    // The launch, its replies and two more seconds are over before a test begins, so start-up work
    // does not mix with what the test does.
    void SetUp() override {
        AppTest::SetUp();
        launch();
        EXPECT_TRUE(waitForReplies());
        driver->advance(2);
    }
    void selectTab(int index) {
        app->tabBar->userSelectTab(index);
        driver->advance(0.5);
    }
    // A badge is a subview tagged with the base plus the tab's index, so hidden here means removed
    // from the bar and not merely invisible.
    bool badgeShown(int index) const {
        return app->tabBar->tabBar()->viewWithTag(kTabBadgeTagBase + index) != nullptr;
    }
};

TEST_F(TabRootsTest, TheCommunityRootOpensWhatAStoredPayloadPointsAt) {
    struct Case {
        kit::Value payload;
        const char* target;
        kit::Value id;
    };
    // Type 9 carries its id in "target" and op_type picks the screen: 1 a post, 2 a topic, 3 a
    // live room. Types 2001 and 2002 carry it in "bizId" and mean a post and a live room. Ids come
    // as numbers or as text, so the first case sends "31" and expects 31.
    const Case cases[] = {
        {kit::Value{{"type", 2001}, {"bizId", "31"}, {"title", "标题"}}, "post", kit::Value(31)},
        {kit::Value{{"type", 9}, {"op_type", 1}, {"target", "52"}}, "post", kit::Value("52")},
        {kit::Value{{"type", 9}, {"op_type", 2}, {"target", 8}, {"title", "话题"}}, "topic", kit::Value(8)},
        {kit::Value{{"type", 9}, {"op_type", 3}, {"target", 4}}, "live", kit::Value("4")},
        {kit::Value{{"type", 2002}, {"bizId", "5"}}, "live", kit::Value("5")},
    };
    // Live rooms open for a signed-in user only.
    Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", "10086"}}}});
    selectTab(1);
    // Fetched once for all cases: the tab stays selected and the same stack is emptied after each
    // of them.
    auto nav = std::static_pointer_cast<kit::NavigationController>(app->tabBar->selectedViewController());
    for (const auto& c : cases) {
        app->topicPushInfo = c.payload;
        kit::NotificationCenter::defaultCenter().post("topicPostNotification");
        driver->advance(0.5);
        // Wrapped in std::string because comparing two char pointers with == would compare
        // addresses and not the text.
        if (std::string(c.target) == "post") {
            // Posts open their detail screen on the payload's id.
            auto post = driver->visibleController<DiscussDetailController>();
            ASSERT_NE(post, nullptr);
            EXPECT_EQ(post->postID, c.id.intValue());
        } else if (std::string(c.target) == "live") {
            // A community entry opens its room live: "target" of type 9, else "bizId".
            auto room = driver->visibleController<LiveViewerController>();
            ASSERT_NE(room, nullptr);
            EXPECT_EQ(room->liveID, c.id.stringValue());
            EXPECT_EQ(room->vodStyle, 0);
        } else if (std::string(c.target) == "topic") {
            auto topic = driver->visibleController<TopicHomeController>();
            ASSERT_NE(topic, nullptr);
            EXPECT_EQ(topic->topicTempID, c.id.intValue());
        } else {
            auto shown = driver->visibleController<RoutedScreen>();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->target, c.target);
            if (!c.id.isNull()) {
                EXPECT_EQ(shown->data["id"], c.id);
            }
        }
        // The payload has to be gone after use, so that a later post of the same notification does
        // not open the screen again.
        EXPECT_TRUE(app->topicPushInfo.isNull());
        nav->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(TabRootsTest, TabRootsHideTheirBadges) {
    // The badge is set while another tab is showing, so its removal comes from the community root
    // appearing.
    showBadgeOnItemIndex(*app->tabBar->tabBar(), 1);
    selectTab(1);
    EXPECT_FALSE(badgeShown(1));

    // The user tab's appearance sets its dot by the stored counts (none here);
    // a change of user, here still nobody, hides a dot set since.
    showBadgeOnItemIndex(*app->tabBar->tabBar(), 3);
    selectTab(3);
    EXPECT_FALSE(badgeShown(3));
    showBadgeOnItemIndex(*app->tabBar->tabBar(), 3);
    // A dot set while the tab is already showing stays, which proves that the next step removes it
    // and not the passing of the appearance.
    EXPECT_TRUE(badgeShown(3));
    kit::NotificationCenter::defaultCenter().post("NSNOTIFICATION_USER_LOGIN_SUCCESS");
    // Checked with no time advanced, so the root has to handle the notification within the post
    // itself.
    EXPECT_FALSE(badgeShown(3));
}

TEST_F(TabRootsTest, TheUserRootShowsUnreadMessagesAndOpensTheMessageCentre) {
    // The message centre is for a signed-in user.
    Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", "10086"}}}});
    selectTab(3);
    auto user = driver->visibleController<UserViewController>();
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->_userView->communityMsgNumberLab->hidden);

    // The user root reads mePushInfo where the community root reads topicPushInfo, though both
    // listen to the same notification. The type is given as text and has to count like a number.
    app->mePushInfo = kit::Value{{"type", "8"}};
    showBadgeOnItemIndex(*app->tabBar->tabBar(), 3);
    kit::NotificationCenter::defaultCenter().post("topicPostNotification");
    driver->advance(0.5);
    EXPECT_NE(driver->visibleController<CommunityNotiController>(), nullptr);
    EXPECT_TRUE(app->mePushInfo.isNull());
    EXPECT_FALSE(badgeShown(3));

    // Set while the message centre covers the user root; going back makes the root appear again,
    // and that appearance has to clear the flag.
    app->update_Car = true;
    ASSERT_TRUE(driver->back());
    driver->advance(0.5);
    EXPECT_FALSE(app->update_Car);
}

}  // namespace
}  // namespace client
