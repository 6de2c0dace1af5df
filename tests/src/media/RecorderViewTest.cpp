/*
 * Follows a hold of the talk button from touch down to its end and checks what the panel shows,
 * reports and leaves on disk. A hold reports a start, then one ending: finished, too short or
 * cancelled, decided by how long it lasted and whether the finger was over the button when it
 * lifted. Time is moved by the driver, and the recording length, the quarter-second polls and the
 * return to the ready state all follow it, so the exact waits in the tests matter.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/AudioFile.h"
#include "kit/media/AudioSession.h"
#include "kit/media/Microphone.h"
#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "src/media/RecorderView.h"
#include "src/media/ZHRecordTool.h"
#include "tests/src/media/RecorderPanelFixture.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/ui/ControlPicture.h"

namespace {

using client::RecorderView;
using client::recordertest::PanelOutcome;
using client::recordertest::RecorderViewTest;
using client::testsupport::countLike;
using client::testsupport::Rgb;

TEST_F(RecorderViewTest, TheReadyPanel) {
    EXPECT_TRUE(driver->sees("准备就绪"));
    EXPECT_TRUE(driver->sees("按住说话"));
    EXPECT_EQ(levelImage(), "di_discussion_ic_speech00");
    EXPECT_EQ(panel->voliceView()->frame(), (kit::Rect{102.5, 45, 54, 44}));
    EXPECT_EQ(panel->titleLabel()->frame(), (kit::Rect{60, 110, 130, 20}));
    EXPECT_EQ(panel->recordBtn->frame(), (kit::Rect{0, 150, 250, 50}));
    EXPECT_EQ(panel->titleLabel()->textColor, kit::Color::rgb(153, 153, 153));
    EXPECT_EQ(panel->recordBtn->title(kit::ControlState::Highlighted), "松开结束");
    EXPECT_EQ(panel->layer().cornerRadius, 5);
    EXPECT_EQ(panel->recordTool->maxRecordTime, 60);
}

TEST_F(RecorderViewTest, HoldingAndLiftingOverTheButtonKeepsTheClip) {
    ASSERT_TRUE(driver->touchDown("按住说话"));
    EXPECT_TRUE(driver->sees("松开结束"));
    EXPECT_EQ(status(), "手指上滑,取消发送!");
    EXPECT_EQ(outcomes, (std::vector<PanelOutcome>{{RecorderView::kStarted, "", 0}}));
    driver->advance(5.9);
    ASSERT_TRUE(driver->lift());
    ASSERT_EQ(outcomes.size(), 2u);
    // 5.9 seconds are reported as 5: the fraction is cut off, not rounded. The file keeps the
    // whole take, 5.9 × 8000 samples = 47200.
    EXPECT_EQ(outcomes[1], (PanelOutcome{RecorderView::kFinished, clipPath(), 5}));
    auto clip = kit::AudioFile::read(clipPath());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples.size(), 47200u);
    EXPECT_TRUE(driver->sees("按住说话"));
}

TEST_F(RecorderViewTest, ATapShorterThanASecondWarnsThenGetsReady) {
    ASSERT_TRUE(driver->tap("按住说话"));
    EXPECT_EQ(status(), "说话时间太短");
    EXPECT_EQ(levelImage(), "ic_warning");
    EXPECT_TRUE(panel->titleLabel()->font.bold);
    EXPECT_EQ(panel->titleLabel()->alpha, 0.8);
    // Type 8 comes with -1 seconds and no path, since no clip is kept after a take this short.
    EXPECT_EQ(outcomes, (std::vector<PanelOutcome>{{1, "", 0}, {8, "", -1}}));
    EXPECT_FALSE(kit::file::exists(clipPath()));
    // The warning clears without another touch: 0.8 seconds later text, picture and opacity must
    // be back at their ready values.
    driver->advance(0.8);
    EXPECT_EQ(status(), "准备就绪");
    EXPECT_EQ(levelImage(), "di_discussion_ic_speech00");
    EXPECT_EQ(panel->titleLabel()->alpha, 1);
    EXPECT_EQ(panel->voliceView()->alpha, 1);
}

TEST_F(RecorderViewTest, SlidingOffArmsCancellingAndSlidingBackDisarmsIt) {
    driver->touchDown("按住说话");
    driver->advance(1);
    driver->dragOutside();
    EXPECT_EQ(status(), "松开手指，取消发送");
    EXPECT_EQ(panel->titleLabel()->backgroundColor, kit::Color::rgb(156, 57, 57));
    EXPECT_EQ(panel->titleLabel()->textColor, kit::Color::white());
    EXPECT_EQ(levelImage(), "ic_cancel");
    driver->advance(1);
    driver->dragInside();
    EXPECT_EQ(status(), "手指上滑,取消发送!");
    EXPECT_EQ(panel->titleLabel()->textColor, kit::Color::rgb(153, 153, 153));
    EXPECT_EQ(panel->titleLabel()->backgroundColor, kit::Color::clear());
    EXPECT_NE(levelImage(), "ic_cancel");  // the meter runs again
    driver->advance(1.5);
    driver->lift();
    // Sliding off does not pause the recording. 1 + 1 + 1.5 = 3.5 seconds have passed, outside
    // time included, so 3 is reported.
    EXPECT_EQ(outcomes.back(), (PanelOutcome{RecorderView::kFinished, clipPath(), 3}));
}

TEST_F(RecorderViewTest, LiftingAwayFromTheButtonDeletesTheClip) {
    driver->touchDown("按住说话");
    driver->advance(4);
    driver->dragOutside();
    driver->lift();
    EXPECT_EQ(outcomes, (std::vector<PanelOutcome>{{1, "", 0}, {4, "", 0}}));
    EXPECT_FALSE(kit::file::exists(clipPath()));
    EXPECT_EQ(status(), "松开手指，取消发送");
    driver->advance(0.6);
    EXPECT_EQ(status(), "准备就绪");
    EXPECT_EQ(panel->titleLabel()->backgroundColor, kit::Color::clear());
}

TEST_F(RecorderViewTest, ACancelledTouchIsJudgedLikeALift) {
    driver->touchDown("按住说话");
    driver->advance(2.2);
    driver->cancelTouch();
    EXPECT_EQ(outcomes.back(), (PanelOutcome{RecorderView::kFinished, clipPath(), 2}));
    // The cancelled touch must also stop the polling: no new poll may be logged in two further
    // seconds.
    const int before = polls();
    driver->advance(2);
    EXPECT_EQ(polls(), before);
}

TEST_F(RecorderViewTest, TheLevelImageFollowsTheVoiceEveryQuarterSecond) {
    auto& mic = kit::Microphone::shared();
    mic.hearTone(300, 0.9);
    driver->touchDown("按住说话");
    EXPECT_EQ(polls(), 1);  // one poll at once
    driver->advance(0.25);
    EXPECT_EQ(levelImage(), "di_discussion_ic_speech10");
    mic.hearTone(300, 0.1);
    driver->advance(0.25);
    EXPECT_EQ(levelImage(), "di_discussion_ic_speech02");
    mic.hearSilence();
    driver->advance(0.25);
    EXPECT_EQ(levelImage(), "di_discussion_ic_speech01");
    // One poll on touch down and one each quarter second after it: three steps of 0.25 give 4, and
    // a further second gives 8. The tone is changed between steps, so each image shows the level
    // of the latest poll.
    EXPECT_EQ(polls(), 4);
    driver->advance(1.0);
    EXPECT_EQ(polls(), 8);
    driver->lift();
}

TEST_F(RecorderViewTest, TheMeterAndItsWarningsShowOnTheWhitePanel) {
    useAssets();
    kit::Microphone::shared().hearTone(300, 0.9);
    // Each state's picture in the level image's place, in its own colour.
    struct Row {
        const char* name;
        std::function<void()> reach;
        Rgb colour;
    };
    // The rows run in order and each starts from the state the one before left: the held touch is
    // dragged off in the second, then lifted in the third, where a second's wait clears the cancel
    // text before a new short tap.
    const Row rows[] = {
        {"speaking loud", [&] {
             driver->touchDown("按住说话");
             driver->advance(0.25);
         },
         Rgb{255, 132, 0}},
        {"cancel armed", [&] { driver->dragOutside(); }, Rgb{156, 57, 57}},
        {"too short", [&] {
             driver->lift();
             driver->advance(1);
             ASSERT_TRUE(driver->tap("按住说话"));
         },
         Rgb{156, 57, 57}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.reach();
        auto shot = kit::render::renderView(*panel, 2);
        ASSERT_TRUE(shot);
        if (const char* dir = std::getenv("VANTREL_PICTURES")) {
            kit::render::writePng(*shot, std::string(dir) + "/recorder_" + std::to_string(&row - rows) + ".png");
        }
        // Only the level image's own frame is counted, because the title's background takes the
        // same red while cancelling is armed and could pass for the picture.
        EXPECT_GT(countLike(*shot, panel->voliceView()->frame(), row.colour, 40), 60) << levelImage();
    }
}

TEST_F(RecorderViewTest, LevelBoundsPickTheFirstMatchingImage) {
    // Levels sit on and just beside the bounds. 0.05 still gives 01 while 0.051 gives 02, so that
    // bound belongs to the lower image; 0.29 gives 04, but 0.3 has already moved on to 05. Zero
    // gives 01, not the 00 shown on the ready panel.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "di_discussion_ic_speech01"},  {0.05f, "di_discussion_ic_speech01"},
        {0.051f, "di_discussion_ic_speech02"}, {0.13f, "di_discussion_ic_speech02"},
        {0.2f, "di_discussion_ic_speech03"},  {0.29f, "di_discussion_ic_speech04"},
        {0.3f, "di_discussion_ic_speech05"},  {0.45f, "di_discussion_ic_speech06"},
        {0.5f, "di_discussion_ic_speech07"},  {0.58f, "di_discussion_ic_speech08"},
        {0.6f, "di_discussion_ic_speech09"},  {0.64f, "di_discussion_ic_speech09"},
        {0.65f, "di_discussion_ic_speech10"}, {1.0f, "di_discussion_ic_speech10"},
    };
    for (const auto& [level, image] : cases) EXPECT_EQ(RecorderView::levelImageName(level), image) << level;
}

TEST_F(RecorderViewTest, PastSixtySecondsTheClipIsFinishedForTheUser) {
    driver->touchDown("按住说话");
    // The poll at 60.75 seconds still lets the recording run and the one at 61 ends it, yet the
    // reported length is 60, the tool's maxRecordTime.
    driver->advance(60.75);
    EXPECT_EQ(outcomes.size(), 1u);
    driver->advance(0.25);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1], (PanelOutcome{RecorderView::kFinished, clipPath(), 60}));
    EXPECT_TRUE(kit::AudioFile::read(clipPath()));
    // Lifting afterwards judges nothing: the kept clip stays, no warning.
    driver->lift();
    EXPECT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(kit::file::exists(clipPath()));
    EXPECT_NE(status(), "说话时间太长");
}

TEST_F(RecorderViewTest, TheLimitIsCheckedOnlyWhileTheFingerIsOverTheButton) {
    driver->touchDown("按住说话");
    driver->advance(10);
    driver->dragOutside();
    // Polling stands still while the finger is away, so 70 seconds pass without an outcome
    // although the limit is 60.
    driver->advance(60);
    EXPECT_EQ(outcomes.size(), 1u);
    // Back over the button, the first poll finds the recorder ran out.
    driver->dragInside();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1], (PanelOutcome{RecorderView::kFinished, clipPath(), 60}));
    driver->lift();
    EXPECT_TRUE(kit::file::exists(clipPath()));
}

TEST_F(RecorderViewTest, LiftingAwayAfterTheRecorderRanOutLeavesNoFile) {
    driver->touchDown("按住说话");
    driver->dragOutside();
    driver->advance(70);
    // The recorder had already ended by itself, so cancelling here must delete a finished file,
    // not just stop a running take.
    driver->lift();
    EXPECT_EQ(outcomes.back(), (PanelOutcome{RecorderView::kCancelled, "", 0}));
    EXPECT_FALSE(kit::file::exists(clipPath()));
}

TEST_F(RecorderViewTest, ADeniedMicrophoneSaysSo) {
    kit::AudioSession::shared().setPermissionAnswer(false);
    driver->touchDown("按住说话");
    EXPECT_EQ(status(), "请允许使用麦克风");
    EXPECT_EQ(levelImage(), "ic_warning");
    // The refusal is the only outcome: no start came before it, and the lift three seconds later
    // must not be judged as a take.
    EXPECT_EQ(outcomes, (std::vector<PanelOutcome>{{RecorderView::kRejected, "", client::ZHRecordTool::kRecordNotStarted}}));
    driver->advance(3);
    driver->lift();
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(driver->sees("说话时间太长"));
    EXPECT_FALSE(kit::file::exists(clipPath()));
    EXPECT_TRUE(driver->sees("准备就绪"));
}

TEST_F(RecorderViewTest, TheOwnerCanFinishTheRecording) {
    driver->touchDown("按住说话");
    driver->advance(3.2);
    // Type 0 leaves the recording running, as the next check shows by counting no new outcome;
    // type 1 finishes it the way a lift does. The real lift afterwards finds nothing left to
    // judge.
    panel->stopRecordWithType(0);
    EXPECT_EQ(outcomes.size(), 1u);
    panel->stopRecordWithType(1);
    EXPECT_EQ(outcomes.back(), (PanelOutcome{RecorderView::kFinished, clipPath(), 3}));
    driver->lift();
    EXPECT_EQ(outcomes.size(), 2u);
}

}  // namespace
