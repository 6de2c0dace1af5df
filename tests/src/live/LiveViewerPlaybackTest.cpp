// Watching a room's video: a live room against a real stream, a booked room
// that has not started, and a replay's bar driven by the player's reports.

#include <gtest/gtest.h>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "kit/foundation/Dispatch.h"
#include "kit/services/LivePublisher.h"
#include "kit/ui/ProgressHUD.h"
#include "src/live/LiveStatusView.h"
#include "tests/src/live/LiveViewerTest.h"

namespace client::live_test {
namespace {

class LiveViewerPlaybackTest : public LiveViewerTest {};

std::string imageName(const kit::ImagePtr& image) { return image ? image->name() : ""; }

TEST_F(LiveViewerPlaybackTest, ALiveRoomPlaysUnderItsChatAndFliesStoredCommentsThreeSecondsApart) {
    kit::LivePublisher publisher;
    publisher.configure({188, 334}, 24, 400000, true);
    publisher.startPublishing(servers->rtmpBase() + "/20017");
    ASSERT_TRUE(waitFor([&] { return publisher.framesSent() > 0; }));

    open("31", 0, "20017", true);
    ASSERT_TRUE(viewer->liveModel);
    EXPECT_EQ(viewer->liveAnchorView->nicknameLabel->text(), "川西老王");
    EXPECT_EQ(imageName(viewer->liveAnchorView->imageView->idImageView->image), "di_identity_expert");
    EXPECT_EQ(viewer->chatRoomId, "20017");
    EXPECT_TRUE(waitFor([&] { return im.inChatRoom("20017"); }));
    // The first picture stops the spinner; the player is playing.
    ASSERT_TRUE(waitFor([&] { return viewer->isPlaying() && !viewer->loadIndicatorView->isAnimating(); }));
    EXPECT_EQ(viewer->plays, 1);

    // Page 1 (15 comments) flies at 0, 3, ... 42 s; page 2 is asked for at 45 s.
    ASSERT_TRUE(waitFor([&] { return viewer->commentDataSource != nullptr; }));
    EXPECT_EQ(viewer->commentDataSource->arr().size(), 15u);
    driver->settle();
    EXPECT_EQ(viewer->pendingBullets(), 15u);
    driver->advance(44.5);
    EXPECT_EQ(received("QA_platform", 27, 7), 1);
    EXPECT_EQ(viewer->pendingBullets(), 1u);
    driver->advance(0.5);
    ASSERT_TRUE(waitFor([&] { return received("QA_platform", 27, 7) == 2; }));
    EXPECT_EQ(backend().requests().back().data["pageid"].intValue(), 2);
    // The header counts from the show time with the ticks.
    EXPECT_EQ(viewer->timerCount, 45);

    // The layer toggle hides the chat, the bullets and the bar, and brings them back.
    auto toggle = driver->find<kit::Button>(kit::testing::Query::identifier("layerToggle"));
    ASSERT_TRUE(driver->tap(toggle));
    EXPECT_TRUE(viewer->bottomView->hidden);
    EXPECT_TRUE(viewer->roomTable->hidden);
    EXPECT_EQ(imageName(toggle->backgroundImage(kit::ControlState::Normal)), "di_live_view_show");
    ASSERT_TRUE(driver->tap(toggle));
    EXPECT_FALSE(viewer->bottomView->hidden);
    EXPECT_EQ(imageName(toggle->backgroundImage(kit::ControlState::Normal)), "di_live_view_hide");

    // The broadcast stops while watched.
    publisher.stopPublishing();
    EXPECT_TRUE(waitFor([&] { return title() == "本场直播已结束"; })) << title();
    EXPECT_FALSE(viewer->isPlaying());

    // Closing leaves the room, stops the bullet chain and lets the screen go.
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("closeLive")));
    driver->advance(1);
    EXPECT_NE(driver->visibleController().get(), viewer.get());
    EXPECT_EQ(viewer->pendingBullets(), 0u);
    EXPECT_EQ(viewer->videoPlayer, nullptr);
    std::weak_ptr<WatchedViewer> gone = viewer;
    viewer.reset();
    kit::dispatch::drainBackground();
    driver->advance(60);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(received("QA_platform", 27, 7), 2);
}

TEST_F(LiveViewerPlaybackTest, ABookedRoomCountsDownThenReadsAsInterrupted) {
    const double start = kit::Clock::now() + 100;
    editRoom(34, [&](kit::Value& room) { room["showtime"] = kit::DateFormat::format(start, "yyyy-MM-dd HH:mm:ss"); });
    open("34", 0, "", true);
    ASSERT_TRUE(viewer->liveModel);
    const std::int64_t ahead = viewer->liveModel->orderInternal;
    ASSERT_GE(ahead, 99);
    // Nothing is published for the room: the player fails and the overlay counts down.
    ASSERT_TRUE(waitFor([&] { return title() == "距离直播开始还有"; })) << title();
    EXPECT_EQ(viewer->liveAnchorView->timeLabel->text(), "尚未开始");
    EXPECT_FALSE(viewer->liveStatusView()->countLabel->hidden);
    EXPECT_EQ(viewer->originTime(), 0);
    driver->advance(40);
    EXPECT_EQ(viewer->liveStatusView()->countLabel->text(), LiveBaseController::timeFormate(double(ahead - 40)));
    driver->advance(double(ahead - 40));
    EXPECT_EQ(title(), "直播中断，待会再试试吧");
    EXPECT_TRUE(viewer->liveStatusView()->countLabel->hidden);
}

TEST_F(LiveViewerPlaybackTest, AReplaysBarFollowsThePositionAndSeeksWhileHeld) {
    editRoom(33, [](kit::Value& room) {
        room["status"] = 5;
        room["recordID"] = "rec1";
    });
    open("33", 1);
    ASSERT_TRUE(viewer->liveModel);
    ASSERT_TRUE(viewer->progressSlider);
    EXPECT_EQ(viewer->chatRoomId, "20031");
    EXPECT_FALSE(im.inChatRoom("20031"));
    ASSERT_TRUE(waitFor([&] { return viewer->plays == 1; }));
    EXPECT_EQ(imageName(viewer->playBtn->image(kit::ControlState::Normal)), "di_live_vod_play");
    completePlays();
    EXPECT_TRUE(viewer->isPlaying());
    EXPECT_EQ(imageName(viewer->playBtn->image(kit::ControlState::Normal)), "di_live_vod_pause");
    ASSERT_TRUE(driver->tap(viewer->playBtn));
    EXPECT_FALSE(viewer->isPlaying());
    EXPECT_EQ(imageName(viewer->playBtn->image(kit::ControlState::Normal)), "di_live_vod_play");
    // A double tap before the play began asks once.
    ASSERT_TRUE(driver->tap(viewer->playBtn));
    ASSERT_TRUE(driver->tap(viewer->playBtn));
    EXPECT_EQ(viewer->plays, 2);
    completePlays();
    EXPECT_TRUE(viewer->isPlaying());

    auto& player = *viewer->videoPlayer;
    viewer->playerPosition(player, 90, 0, 600);
    EXPECT_FLOAT_EQ(float(viewer->progressSlider->value()), 0.15f);
    EXPECT_EQ(viewer->liveAnchorView->timeLabel->text(), "00:08:30");
    EXPECT_EQ(viewer->progressLabel->text(), "00:01:30");
    // Held, the slider is the person's: reports only keep the duration.
    viewer->progressSlider->setHighlighted(true);
    viewer->playerPosition(player, 100, 0, 700);
    EXPECT_EQ(viewer->vodDuration(), 700);
    EXPECT_FLOAT_EQ(float(viewer->progressSlider->value()), 0.15f);
    viewer->progressSlider->setHighlighted(false);
    viewer->playerPosition(player, 90, 0, 600);
    ASSERT_TRUE(viewer->progressSlider->userSlide(0.5));
    ASSERT_TRUE(viewer->progressSlider->userSlide(0.3333));
    EXPECT_EQ(viewer->seeks, (std::vector<std::int64_t>{300, 199}));
    // No duration: nothing moves and nothing is divided.
    viewer->playerPosition(player, 5, 0, 0);
    EXPECT_FLOAT_EQ(float(viewer->progressSlider->value()), 0.3333f);
    ASSERT_TRUE(viewer->progressSlider->userSlide(0.9));
    EXPECT_EQ(viewer->seeks.size(), 2u);

    // The first pictures seek to 0 until one such seek completed.
    viewer->seeks.clear();
    viewer->pendingSeeks.clear();
    viewer->playerEvent(player, kit::VideoPlayerEvent::FirstPicture, 0, "");
    viewer->playerEvent(player, kit::VideoPlayerEvent::FirstPicture, 0, "");
    EXPECT_EQ(viewer->seeks, (std::vector<std::int64_t>{0, 0}));
    completePlays();
    EXPECT_TRUE(viewer->hasPlayed());
    viewer->playerEvent(player, kit::VideoPlayerEvent::FirstPicture, 0, "");
    EXPECT_EQ(viewer->seeks.size(), 2u);

    viewer->playerEvent(player, kit::VideoPlayerEvent::Ended, 0, "");
    EXPECT_EQ(title(), "播放结束");
    EXPECT_EQ(imageName(viewer->playBtn->image(kit::ControlState::Normal)), "di_live_vod_play");
    EXPECT_FALSE(viewer->isPlaying());

    // The replay counts its viewers from the record, and never ticks.
    driver->advance(2);
    EXPECT_EQ(viewer->liveAnchorView->numberLabel->text(), "历史观看人数:2210");
    EXPECT_EQ(viewer->timerCount, 0);
}

TEST_F(LiveViewerPlaybackTest, AReplayWithoutAUsableVideoSaysSo) {
    for (const char* vu : {"", "../../etc/passwd", "a/b"}) {
        editRoom(36, [&](kit::Value& room) { room["recordID"] = vu; });
        kit::ProgressHUD::reset();
        open("36", 1);
        ASSERT_TRUE(waitFor([&] { return kit::ProgressHUD::status() == "该视频不存在"; })) << vu;
        EXPECT_FALSE(viewer->loadIndicatorView->isAnimating());
        EXPECT_EQ(viewer->plays, 0);
        driver->back();
        driver->settle();
    }
}

}  // namespace
}  // namespace client::live_test
