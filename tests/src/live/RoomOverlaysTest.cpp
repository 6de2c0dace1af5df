// The status overlay's four states and the broadcast summary's duration.

#include <gtest/gtest.h>

#include "src/live/EndLiveView.h"
#include "src/live/LiveStatusView.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class RoomOverlaysTest : public kit::testsupport::FoundationTest {};

// Each state is shown in turn on one overlay, so what one state sets must be undone or replaced by
// the next: the countdown line shown for state 1 has to hide again for state 0.
TEST_F(RoomOverlaysTest, EachStateHasItsTitleAndOnlyTheCountdownShowsItsLine) {
    LiveStatusView overlay({0, 0, 240, 120});
    EXPECT_EQ(overlay.titleLabel->text(), "直播中断，待会再试试吧");
    EXPECT_EQ(overlay.titleLabel->frame().y, 66.25);
    EXPECT_EQ(overlay.countLabel->frame().y, 116.25);
    struct Case {
        std::int64_t state;
        const char* title;
        bool countShown;
    };
    // States 2, 5 and -1 share the title for an ended broadcast, while 0 and 3 have titles of
    // their own.
    const Case cases[] = {{1, "距离直播开始还有", true},  {0, "直播中断，待会再试试吧", false},
                          {2, "本场直播已结束", false},   {5, "本场直播已结束", false},
                          {3, "播放结束", false},         {-1, "本场直播已结束", false}};
    overlay.countLabel->setText("00:01:00");
    for (const Case& c : cases) {
        // Hidden before each case, so the check after the call proves that showLiveStatus itself
        // brings the overlay back.
        overlay.hidden = true;
        overlay.showLiveStatus(c.state);
        EXPECT_FALSE(overlay.hidden);
        EXPECT_EQ(overlay.titleLabel->text(), c.title) << c.state;
        EXPECT_EQ(!overlay.countLabel->hidden, c.countShown) << c.state;
    }
    // The countdown keeps its text for a later state 1.
    overlay.showLiveStatus(1);
    EXPECT_EQ(overlay.countLabel->text(), "00:01:00");
}

TEST_F(RoomOverlaysTest, TheSummaryShowsMinutesUnlimitedAndTheViewerTotal) {
    EndLiveView summary({0, 0, 375, 667});
    EXPECT_EQ(summary.timeLabel->text(), "");
    EXPECT_EQ(summary.viewerLabel->text(), "0");
    EXPECT_EQ(summary.completeBtn->currentTitle(), "完成");
    struct Case {
        std::int32_t ms;
        std::int64_t viewers;
        const char* time;
        const char* total;
    };
    // Part seconds are dropped, not rounded: 59999 ms is 59 s, not 01:00. Minutes run on past 99
    // without hours, as 6000000 ms is 6000 s, or 100:00. The viewer total of 3000000000 does not
    // fit in 32 signed bits.
    const Case cases[] = {{125000, 12, "02:05", "12"},
                          {59999, 0, "00:59", "0"},
                          {6000000, 3000000000LL, "100:00", "3000000000"},
                          {0, 1, "00:00", "1"}};
    for (const Case& c : cases) {
        summary.setLiveTime(c.ms, c.viewers);
        EXPECT_EQ(summary.timeLabel->text(), c.time) << c.ms;
        EXPECT_EQ(summary.viewerLabel->text(), c.total) << c.ms;
    }
}

}  // namespace
}  // namespace client
