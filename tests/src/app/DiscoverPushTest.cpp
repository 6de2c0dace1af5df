// Opened push messages on the discover tab: each opens its target once,
// whether the tab appears or is already showing; a visitor's live room
// asks for a login; a target that is no id opens nothing.

#include <gtest/gtest.h>

#include "kit/foundation/Json.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Application.h"
#include "src/app/BaseTabBarController.h"
#include "src/forum/TopicHomeController.h"
#include "src/live/LiveViewerController.h"
#include "src/posts/DiscussDetailController.h"
#include "src/session/LoginViewController.h"
#include "tests/src/app/DiscoverTabTest.h"

namespace client {
namespace {

using kit::Value;
using testsupport::DiscoverTabTest;

// Text of a payload for failure messages; a value that cannot be written gives an empty string.
std::string dump(const Value& v) { return kit::json::write(v, false).value_or(""); }

// Messages reach the tab through app->topicPushInfo. The tests check what opened, how deep the
// tab's stack is and that the stored payload was cleared.
class DiscoverPushTest : public DiscoverTabTest {
protected:
    // The payload is stored before the notice goes out, because the notice carries no data and the
    // tab looks in topicPushInfo.
    void deliver(const Value& payload) {
        app->topicPushInfo = payload;
        kit::NotificationCenter::defaultCenter().post("topicPostNotification");
        driver->advance(0.5);
    }
    // 1 means the tab's root alone; an opened target makes it 2.
    std::size_t stackDepth() const { return tabNav()->viewControllers().size(); }
};

TEST_F(DiscoverPushTest, APostMessageOpensItsPostOnceWithTheMessageTitle) {
    signIn("10086");
    launch();
    waitForReplies();
    driver->advance(2);
    // Stored before the tab shows: acted on when it appears.
    app->topicPushInfo = Value{{"type", "2001"}, {"bizId", 884}, {"title", "春季自驾路线征集"}};
    // The type is text here and a number in other tests; both forms have to open the post.
    app->tabBar->userSelectTab(1);
    driver->advance(0.5);
    auto post = driver->visibleController<DiscussDetailController>();
    ASSERT_TRUE(post);
    EXPECT_EQ(post->postID, 884);
    EXPECT_EQ(post->titleString, "春季自驾路线征集");
    // The message title also fills contentString, not only titleString.
    EXPECT_EQ(post->contentString, "春季自驾路线征集");
    EXPECT_TRUE(app->topicPushInfo.isNull());
    // The notice again, with nothing stored: nothing more opens.
    const std::size_t depth = stackDepth();
    kit::NotificationCenter::defaultCenter().post("topicPostNotification");
    driver->advance(0.5);
    EXPECT_EQ(stackDepth(), depth);
}

// The person is on the news tab when the system hands over an opened
// message: the discover tab comes up with the message's target open, whether
// it was never shown or was left two screens deep.
TEST_F(DiscoverPushTest, AMessageOpenedOnAnotherTabSwitchesToDiscoverAndOpensItsTarget) {
    signIn("10086");
    launch();
    waitForReplies();
    driver->advance(2);
    ASSERT_EQ(app->tabBar->selectedIndex(), BaseTabBarController::kNewsTab);
    // Type 2001 names a post by bizId. Type 9 names its target by op_type: 1 a post, 2 a topic, 3
    // a live room.
    const Value payloads[] = {
        Value{{"type", 2001}, {"bizId", 6002}, {"title", "提车一周小结"}},
        Value{{"type", 9}, {"op_type", 2}, {"target", 8}, {"title", "#冬季用车#"}},
        Value{{"type", 9}, {"op_type", 3}, {"target", 15}},
        Value{{"type", 9}, {"op_type", 1}, {"target", 6001}},
    };
    for (const Value& payload : payloads) {
        SCOPED_TRACE(dump(payload));
        // The message arrives while the app is inactive and the app becomes active afterwards, so
        // the target has to survive until then.
        kit::Application::shared().resignActive();
        driver->settle();
        app->didReceiveRemoteNotification(kit::Application::shared(), payload);
        kit::Application::shared().becomeActive();
        driver->advance(1);
        EXPECT_EQ(app->tabBar->selectedIndex(), BaseTabBarController::kDiscoverTab);
        EXPECT_TRUE(app->topicPushInfo.isNull());
        // From the second payload on, the previous target is still on the discover stack. A depth
        // of 2 shows that the stack went back to its root first; pushing on top would give 3.
        ASSERT_EQ(stackDepth(), 2u);
        const int type = payload["type"].intValue();
        const int op = payload["op_type"].intValue();
        // Type is looked at first because the 2001 payload has no op_type.
        if (type == 2001 || op == 1) {
            auto post = driver->visibleController<DiscussDetailController>();
            ASSERT_TRUE(post);
            EXPECT_EQ(post->postID, type == 2001 ? 6002 : 6001);
        } else if (op == 2) {
            auto topic = driver->visibleController<TopicHomeController>();
            ASSERT_TRUE(topic);
            EXPECT_EQ(topic->topicTempID, 8);
        } else {
            auto room = driver->visibleController<LiveViewerController>();
            ASSERT_TRUE(room);
            EXPECT_EQ(room->liveID, "15");
        }
        waitForReplies();
        // Back to the news tab, the discover tab left as it is.
        app->tabBar->userSelectTab(BaseTabBarController::kNewsTab);
        driver->settle();
    }
}

TEST_F(DiscoverPushTest, AVisitorsLiveRoomAsksForALoginAndDropsTheMessage) {
    openTab();
    const std::size_t depth = stackDepth();
    deliver(Value{{"type", 9}, {"op_type", 3}, {"target", 15}});
    EXPECT_TRUE(driver->visibleController<LoginViewController>());
    EXPECT_FALSE(driver->visibleController<LiveViewerController>());
    // The login screen does not go onto the tab's stack, so the depth alone would not reveal it.
    EXPECT_EQ(stackDepth(), depth);
    // The message is cleared although its room never opened, so it is not left waiting for a later
    // login.
    EXPECT_TRUE(app->topicPushInfo.isNull());
}

TEST_F(DiscoverPushTest, LiveRoomsOpenOnTheirIdForASignedInUser) {
    signIn("10086");
    openTab();
    // A numeric target and a text bizId lead to the same room, and liveID is the text "15" for
    // both.
    for (const Value& payload : {Value{{"type", 9}, {"op_type", 3}, {"target", 15}},
                                 Value{{"type", 2002}, {"bizId", "15"}}}) {
        deliver(payload);
        auto room = driver->visibleController<LiveViewerController>();
        ASSERT_TRUE(room) << dump(payload);
        EXPECT_EQ(room->liveID, "15");
        EXPECT_EQ(room->vodStyle, 0);
        // Back to the root, so the second payload is not judged by the room the first one opened.
        tabNav()->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(DiscoverPushTest, MessagesWithoutAUsableTargetOpenNothing) {
    signIn("10086");
    openTab();
    const std::size_t depth = stackDepth();
    // Unusable in different ways: text that is no number, zero, negative ids, an op_type of 4 and
    // a type of 7. Zero is tried both as a number and as the text "0".
    const Value cases[] = {
        Value{{"type", 9}, {"op_type", 1}, {"target", "帖子"}},
        Value{{"type", 9}, {"op_type", 2}, {"target", 0}},
        Value{{"type", 9}, {"op_type", 3}, {"target", -4}},
        Value{{"type", 9}, {"op_type", 4}, {"target", 12}},
        Value{{"type", 2001}, {"bizId", "0"}},
        Value{{"type", 2002}, {"bizId", -1}},
        Value{{"type", 7}, {"bizId", 12}},
    };
    for (const Value& payload : cases) {
        deliver(payload);
        EXPECT_EQ(stackDepth(), depth) << dump(payload);
        // Checked besides the depth, since a login screen leaves the depth unchanged.
        EXPECT_FALSE(driver->visibleController<LoginViewController>()) << dump(payload);
        // A payload that opens nothing is still used up; left stored, it would be tried again the
        // next time the tab appears.
        EXPECT_TRUE(app->topicPushInfo.isNull()) << dump(payload);
    }
}

TEST_F(DiscoverPushTest, ATopicMessageOpensTheTopicFromATextTarget) {
    signIn("10086");
    openTab();
    // Every field is text, so type, op_type and target all have to be read as numbers: "8" becomes
    // topicTempID 8.
    deliver(Value{{"type", "9"}, {"op_type", "2"}, {"target", "8"}, {"title", "#冬季用车#"}});
    auto topic = driver->visibleController<TopicHomeController>();
    ASSERT_TRUE(topic);
    EXPECT_EQ(topic->topicTempID, 8);
}

}  // namespace
}  // namespace client
