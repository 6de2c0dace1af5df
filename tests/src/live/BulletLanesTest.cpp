// Bullet comments: the view's size, the room's lanes and flight times, and
// the lane engine finishing a batch larger than its lanes.

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Screen.h"
#include "src/live/Danmu.h"
#include "src/ui/SingleDanmu.h"
#include "tests/src/live/LiveRoomTest.h"

namespace client::live_test {
namespace {

TEST_F(LiveRoomTest, TheRoomHasFifteenLanesOnAPhoneAndFliesEvenWhenAllAreBusy) {
    openRoom();
    // Fifteen lanes from 75 to 565 leave 14 gaps, 35 points each on average.
    ASSERT_EQ(room->locations().size(), 15u);
    EXPECT_EQ(room->locations().front(), 75);
    EXPECT_EQ(room->locations().back(), 565);
    // One bullet more than there are lanes, to show that a full room delays nothing.
    for (int i = 0; i < 16; ++i) room->presentDanMuUrl("", "弹幕" + std::to_string(i), "A");
    EXPECT_EQ(bulletsFlying(), 16);
    // Fifteen bullets use up the free lanes and the sixteenth still flies. The 14 left are what a
    // refilled list of 15 holds after giving one away.
    EXPECT_EQ(room->currentLocations().size(), 14u);
    loop.advance(30);
    EXPECT_EQ(bulletsFlying(), 0);
    // Every lane is free again, each once.
    auto free = room->currentLocations();
    // Sorted because the order in which lanes come back does not matter. Sixteen landings must
    // still give fifteen entries, so the lane that was used twice may not be listed twice.
    std::sort(free.begin(), free.end());
    EXPECT_EQ(free, room->locations());
}

TEST_F(LiveRoomTest, ABulletFliesAcrossTheScreenInItsTime) {
    openRoom();
    // The three points lie on one line, 5 seconds plus 3 more for every 232 points of width: 116
    // gives 5 + 1.5 = 6.5. Wider bullets get more time because they have farther to go.
    struct Case {
        float width;
        double seconds;
    } cases[] = {{232, 8}, {0, 5}, {116, 6.5}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(LiveBaseController::returnDuration(c.width), c.seconds) << c.width;
    EXPECT_DOUBLE_EQ(Danmu::returnDuration(116), 6.5);

    room->presentDanMuUrl("", "主播好", "A");
    std::shared_ptr<SingleDanmu> bullet;
    for (const auto& v : room->bottomView->subviews()) {
        if (auto b = std::dynamic_pointer_cast<SingleDanmu>(v)) bullet = b;
    }
    ASSERT_TRUE(bullet);
    const double w = bullet->frame().width;
    // No time has passed, yet the frame already holds the end of the flight, one bullet width left
    // of the screen.
    EXPECT_EQ(bullet->frame().x, -w);
    room->closeDanmu();
    // Far less than the shortest flight of 5 seconds, so the empty screen comes from closing and
    // not from landing.
    loop.advance(0.3);
    EXPECT_EQ(bulletsFlying(), 0);
}

class LiveViewsTest : public testsupport::ClientTest {};

TEST_F(LiveViewsTest, ABulletSizesItselfByItsLabels) {
    SingleDanmu bullet({375, 75, 120, 30}, "", "主播好", "川西老王");
    EXPECT_EQ(bullet.frame().x, 375);
    EXPECT_EQ(bullet.frame().height, 30);
    EXPECT_EQ(bullet.nickname->frame().x, 38);
    // The width is compared with itself, so this pins the position and the height of 17; the
    // corner radius of 8.5 is half that height.
    EXPECT_EQ(bullet.content->frame(), (kit::Rect{6.5, 13, bullet.content->frame().width, 17}));
    EXPECT_EQ(bullet.content->layer().cornerRadius, 8.5);
    EXPECT_EQ(bullet.content->text(), "        主播好");
    // The 120 passed in is not kept: the width is 30 plus the wider of the two labels.
    EXPECT_EQ(bullet.frame().width,
              30 + std::max(bullet.nickname->frame().width, bullet.content->frame().width));
    // No name: a 15-point name label, so the pill decides the width.
    SingleDanmu anonymous({0, 0, 120, 30}, kit::Value{{"icon", ""}, {"contents", "一条很长很长的评论"}});
    EXPECT_EQ(anonymous.nickname->frame().width, 15);
    EXPECT_EQ(anonymous.frame().width, 30 + anonymous.content->frame().width);
    // The last subview is drawn on top, so the avatar lies over the pill.
    EXPECT_EQ(anonymous.subviews().back(), anonymous.avatar());
}

// Counts the calls, so finishing twice fails as surely as never finishing.
struct Finished : CompeleteDanmu {
    int calls = 0;
    void completeDanmu() override { ++calls; }
};

TEST_F(LiveViewsTest, TheLaneEngineFinishesABatchLargerThanItsLanes) {
    kit::RunLoop& loop = kit::RunLoop::main();
    // The lane counts fit one lane per 40 points, rounded down: 300 gives 7, 40 gives 1 and 80
    // gives 2. The last two cases have more comments than lanes, so lanes must be used again.
    struct Case {
        double height;
        int comments;
        int lanes;
    } cases[] = {{300, 3, 7}, {40, 6, 1}, {80, 20, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comments);
        auto holder = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 667});
        // Held here as well as by the holder, so it can still be asked after it has removed
        // itself.
        auto engine = std::make_shared<Danmu>(kit::Rect{0, 0, 375, c.height});
        ASSERT_EQ(engine->maxYCount(), c.lanes);
        EXPECT_EQ(engine->locations().front(), 5);
        holder->addSubview(engine);
        auto done = std::make_shared<Finished>();
        engine->delegate = done;
        std::vector<kit::Value> batch;
        for (int i = 0; i < c.comments; ++i) batch.push_back(kit::Value{{"icon", ""}, {"contents", std::to_string(i)}});
        engine->setDanmuData(batch);
        // Ample time: even twenty flights one after another at 8 seconds each would take 160.
        loop.advance(600);
        EXPECT_EQ(done->calls, 1);
        EXPECT_TRUE(engine->isClosed());
        EXPECT_EQ(engine->superview(), nullptr);
    }
}

}  // namespace
}  // namespace client::live_test
