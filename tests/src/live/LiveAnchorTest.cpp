// Broadcasting against the real stream server: a player on this machine
// sees the camera, the camera button switches it, hide, the end with the
// server told, background and foreground, a second publisher of the same
// stream, and continuing a room at its own rate.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "kit/foundation/Settings.h"
#include "kit/services/VideoPlayer.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "src/live/EndLiveView.h"
#include "src/live/LiveAnchorController.h"
#include "src/live/LiveListController.h"
#include "tests/src/live/LiveRoomTest.h"

namespace client::live_test {
namespace {

using kit::testing::Query;

// Remembers the player's events, so a wait also succeeds when the event came before the wait
// began.
struct Pictures : kit::VideoPlayerDelegate {
    std::vector<int> events;
    void playerEvent(kit::VideoPlayer&, int e, int, const std::string&) override { events.push_back(e); }
    bool saw(int e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

// The room check. One test holds its reply back to see what the controller does in the meantime.
const backend::Operation kCheck{"QA_platform", 27, 4};

class LiveAnchorTest : public LiveRoomTest {
protected:
    static constexpr std::int64_t kOwnRoom = 501;

    // The base fixture sets up first, because the room is added to its back end. The room belongs
    // to the signed-in user and carries its own bitrate of 800000.
    void SetUp() override {
        LiveRoomTest::SetUp();
        backend().withStore([](backend::Store& store) {
            store.at("live")["rooms"].push(kit::Value{{"id", kOwnRoom}, {"uid", kUid}, {"status", 2},
                                                      {"title", "新车提车现场"}, {"bitrate", 800000}});
        });
    }
    // The player and the broadcaster are let go before the base fixture takes down what it set up.
    void TearDown() override {
        player.reset();
        anchor.reset();
        LiveRoomTest::TearDown();
    }
    // The room, the rate and the chat room are set before the push, because showing the controller
    // is what starts the broadcast. A rate of 0 means the rate is not known yet, and the
    // controller then waits for the room check.
    void openAnchor(int rate) {
        anchor = std::make_shared<LiveAnchorController>();
        anchor->liveID = std::to_string(kOwnRoom);
        anchor->liveRate = rate;
        anchor->chatRoomId = kUid;
        driver->push(anchor, false);
        driver->settle();
    }
    bool publishing() {
        return waitFor([&] {
            // The manager is tested first, since it is null until the controller has begun to
            // publish.
            return anchor->manager && anchor->manager->state() == kit::LivePublisherState::Started;
        });
    }
    // Counts the requests that asked for the given room status, so a test can tell one request
    // from a repeated one.
    int statusRequests(int status) {
        int n = 0;
        for (const auto& r : backend().requests()) {
            if (r.funid == 27 && r.opType() == 3 && r.data["status"].intValue() == status) ++n;
        }
        return n;
    }
    // The status the back end has stored for the test's room, or 0 if the room is not there.
    std::int64_t roomStatus() {
        std::int64_t s = 0;
        backend().withStore([&](backend::Store& store) {
            for (const kit::Value& r : store.at("live")["rooms"].arr()) {
                if (r["id"].integerValue() == kOwnRoom) s = r["status"].integerValue();
            }
        });
        return s;
    }
    // Plays the broadcast the way a viewer would. The stream is named by the user's id, not the
    // room's, under the pull address here and the push address on the sending side. Playing starts
    // once the registration is confirmed, and the helper returns after the first picture.
    void watch() {
        pictures = std::make_shared<Pictures>();
        player = std::make_unique<kit::VideoPlayer>(kit::VideoPlayer::Mode::Live);
        player->delegate = pictures;
        bool registered = false;
        player->registerLive(kit::Settings::string("live.pull_base") + "/" + kUid, [&](bool ok) { registered = ok; });
        ASSERT_TRUE(waitFor([&] { return registered; }));
        player->play({});
        ASSERT_TRUE(waitFor([&] { return pictures->saw(kit::VideoPlayerEvent::FirstPicture); }));
    }
    // A pixel a little way in from the corner, which lies in the first colour bar of the camera
    // picture. The tests tell the two cameras apart by its red part.
    kit::Color topLeft() {
        auto image = player->videoView()->image;
        return image ? image->pixel(4, 4) : kit::Color{};
    }
    std::shared_ptr<kit::Button> button(int tag) {
        return std::dynamic_pointer_cast<kit::Button>(anchor->topView->viewWithTag(tag));
    }

    std::shared_ptr<LiveAnchorController> anchor;
    std::shared_ptr<Pictures> pictures;
    std::unique_ptr<kit::VideoPlayer> player;
};

TEST_F(LiveAnchorTest, ThePlayerSeesTheCameraUntilTheEnd) {
    openAnchor(800000);
    // Status 2 is asked at once, before the room check answers.
    EXPECT_TRUE(anchor->manager);
    ASSERT_TRUE(publishing());
    // Exactly one request, although the room check also answers during the start.
    EXPECT_EQ(statusRequests(2), 1);
    EXPECT_EQ(anchor->liveUrl, kit::Settings::string("live.push_base") + "/" + kUid);
    EXPECT_EQ(anchor->liveAnchorView->timeLabel->text(), "00:00:01");
    // The follow button goes once the room check has answered, which may
    // come after the publisher started.
    EXPECT_TRUE(waitFor([&] { return anchor->liveAnchorView->focusBtn->superview() == nullptr; }));
    watch();
    EXPECT_EQ(player->videoWidth(), 376);
    EXPECT_EQ(player->videoHeight(), 668);

    // The rear camera's first bar is near white; the second tap turns to the front camera.
    ASSERT_TRUE(waitFor([&] { return topLeft().r > 0.8; }));
    ASSERT_TRUE(driver->tap(button(LiveAnchorController::kCameraTag)));
    // The first tap leaves the camera state at 0, and it takes the second to reach 1. That is why
    // the button is pressed twice before the picture is expected to change.
    EXPECT_EQ(anchor->manager->cameraState(), 0);
    ASSERT_TRUE(driver->tap(button(LiveAnchorController::kCameraTag)));
    EXPECT_EQ(anchor->manager->cameraState(), 1);
    // The new picture has to pass through the stream server to the player, so the change is waited
    // for.
    EXPECT_TRUE(waitFor([&] { return topLeft().r < 0.3; }));

    ASSERT_TRUE(driver->tap(button(LiveAnchorController::kHideTag)));
    // Hiding takes away the bottom view only. The button sits in the top view, stays reachable,
    // and changes its image to offer the way back.
    EXPECT_TRUE(anchor->bottomView->hidden);
    EXPECT_EQ(button(LiveAnchorController::kHideTag)->currentBackgroundImage()->name(), "di_live_view_show");

    driver->advance(5);
    // The label stood at one second when publishing was seen to start, and five more have passed.
    EXPECT_EQ(anchor->liveAnchorView->timeLabel->text(), "00:00:06");
    ASSERT_TRUE(driver->tap(button(LiveAnchorController::kCloseTag)));
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->message(), "您确定要结束本场直播吗？");
    ASSERT_TRUE(driver->answerAlert("结束直播"));
    // Publishing stops as soon as the alert is answered; the server's confirmation is waited for
    // afterwards.
    EXPECT_NE(anchor->manager->state(), kit::LivePublisherState::Started);
    ASSERT_TRUE(waitFor([&] { return anchor->isCompleteLive; }));
    EXPECT_EQ(roomStatus(), 4);
    // The summary: the time on air as the server counted it, and the viewers.
    ASSERT_TRUE(driver->find<EndLiveView>(Query::className("EndLiveView")));
    EXPECT_TRUE(driver->sees("本次直播结束"));
    // The server counts 5 seconds where the header showed 6, so the summary must not be taken from
    // the local tick.
    EXPECT_TRUE(driver->sees("00:05")) << driver->tree();
    EXPECT_TRUE(waitFor([&] { return pictures->saw(kit::VideoPlayerEvent::Ended); }));
    // The tick stopped with the end; coming back to the app does not go live again.
    driver->advance(3);
    // Three more seconds have gone by, yet the count is still the 6 it had when the broadcast
    // ended.
    EXPECT_EQ(anchor->timerCount, 6);
    kit::Application::shared().moveToBackground();
    kit::Application::shared().moveToForeground();
    driver->settle();
    // Still the single request from the start: returning to the foreground must not set a finished
    // room on air again.
    EXPECT_EQ(statusRequests(2), 1);
    // "完成": no room list in the stack, so back to its root.
    ASSERT_TRUE(driver->tap("完成"));
    driver->advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(LiveAnchorTest, DoneReturnsToTheRoomListWhereverItIs) {
    auto list = std::make_shared<LiveListController>();
    // The stack is root, plain, list, plain, and then the broadcaster on top, five in all. Going
    // back to the list has to drop the plain controller between them too, which leaves three.
    nav->pushViewController(std::make_shared<kit::ViewController>(), false);
    nav->pushViewController(list, false);
    nav->pushViewController(std::make_shared<kit::ViewController>(), false);
    openAnchor(0);
    anchor->endLive();
    driver->advance(1);
    EXPECT_EQ(nav->viewControllers().back(), list);
    EXPECT_EQ(nav->viewControllers().size(), 3u);
}

TEST_F(LiveAnchorTest, BackgroundStopsPublishingAndForegroundResumesIt) {
    openAnchor(250000);
    ASSERT_TRUE(publishing());
    kit::Application::shared().moveToBackground();
    driver->settle();
    EXPECT_EQ(anchor->manager->state(), kit::LivePublisherState::Stopped);
    // Going to the background stops the stream without asking for status 3, so the room can be
    // resumed.
    EXPECT_EQ(statusRequests(3), 0);
    kit::Application::shared().moveToForeground();
    ASSERT_TRUE(publishing());
    // The status request and the stream go their own ways to the servers.
    ASSERT_TRUE(waitFor([&] { return statusRequests(2) >= 2; }));
    // The wait above accepts two or more; this check rules out a third.
    EXPECT_EQ(statusRequests(2), 2);
    // A new viewer gets a picture, so the resumed stream really carries video and not just a
    // started state.
    watch();
}

TEST_F(LiveAnchorTest, ASecondPublisherOfTheStreamMeetsTheAlert) {
    kit::LivePublisher other;
    other.configure({188, 334}, 24, 400000, false);
    other.startPublishing(kit::Settings::string("live.push_base") + "/" + kUid);
    // The other publisher must hold the stream before the controller opens, or the controller
    // would be the first and meet no alert.
    ASSERT_TRUE(waitFor([&] { return other.state() == kit::LivePublisherState::Started; }));
    openAnchor(250000);
    ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
    EXPECT_EQ(driver->alert()->message(), "您直播的速度太快啦，请一分钟后再开启直播.");
    ASSERT_TRUE(driver->answerAlert("确定"));
    driver->advance(1);
    EXPECT_NE(driver->visibleController(), anchor);
    // Answering the alert leaves the screen and also drops the publisher, so nothing goes on
    // trying in the background.
    EXPECT_FALSE(anchor->manager);
}

TEST_F(LiveAnchorTest, ARoomContinuedTakesItsOwnRateOnceChecked) {
    // Holds a single room check, which gives the test a stable moment between the request and its
    // reply.
    backend().injectFault(kCheck, backend::Fault::hold(), backend::Times::Once);
    openAnchor(0);
    // The check has reached the back end but is unanswered. With a rate of 0 there must be no
    // publisher and no request for status 2 yet, just the loading text.
    ASSERT_TRUE(waitFor([&] { return backend().heldCount() == 1; }));
    EXPECT_FALSE(anchor->manager);
    EXPECT_EQ(statusRequests(2), 0);
    EXPECT_TRUE(driver->sees("数据获取中"));
    backend().releaseHeld();
    ASSERT_TRUE(publishing());
    EXPECT_EQ(statusRequests(2), 1);
    EXPECT_FALSE(driver->sees("数据获取中"));
}

TEST(LiveAnchorRates, RatesAreKeptSane) {
    // Zero and negative rates mean none was given and become 250000. The others are held between
    // 100000 and 4000000, so 2 is raised to the lower end, 90000000 is lowered to the upper, and
    // 800000 passes unchanged.
    struct Case {
        std::int64_t asked;
        int used;
    } cases[] = {{0, 250000}, {-5, 250000}, {2, 100000}, {800000, 800000}, {90000000, 4000000}};
    for (const Case& c : cases) EXPECT_EQ(LiveAnchorController::saneBitrate(c.asked), c.used) << c.asked;
}

}  // namespace
}  // namespace client::live_test
