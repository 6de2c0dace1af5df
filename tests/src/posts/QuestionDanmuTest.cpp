// The question screen's bullet comments on the clock.

#include <gtest/gtest.h>

#include <set>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Screen.h"
#include "src/ui/SingleDanmu.h"
#include "tests/src/posts/QuestionTest.h"

namespace client::question_test {
namespace {

using kit::Value;

// Follows the bullet comments of the question screen by switching them on, moving the driver's
// clock in steps and reading the launch count, the live bullets and the free lanes. A bullet
// occupies a lane while it flies, and a full currentLocations means that all lanes are free again.
// Question 5002 has just three comments, so its run ends by itself; question 5001 serves the tests
// that need a longer one. Launch gaps vary, so the tests check them against the permitted values
// and not a fixed timetable.
const Value kThreeComments{{"questionID", "5002"}, {"favourites", "3"}};

class QuestionDanmuTest : public QuestionTest {
protected:
    std::size_t bulletsShown(QuestionDetailViewController& screen) {
        std::size_t n = 0;
        // Only direct subviews of the screen's view count, each bullet adding one.
        for (const auto& v : screen.view()->subviews()) n += std::dynamic_pointer_cast<SingleDanmu>(v) != nullptr;
        return n;
    }
    void toggle(QuestionDetailViewController& screen) {
        // A failed assertion leaves only this helper, and the test that called it goes on.
        ASSERT_TRUE(driver->tap(screen.bottomButton(QuestionDetailViewController::kDanmuTag)));
    }
};

TEST_F(QuestionDanmuTest, LanesFollowTheScreenHeightAndFlightsTheBulletWidth) {
    auto screen = open(kThreeComments);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->maxYCount, 15);
    EXPECT_FLOAT_EQ(screen->locations.front(), 69);
    // Fifteen lanes from 69 to 559 make 14 steps over 490 points, 35 each on average.
    EXPECT_FLOAT_EQ(screen->locations.back(), 559);
    EXPECT_NEAR(QuestionDetailViewController::returnDuration(120), 11.55, 0.005);
    kit::Screen::main().height = 480;
    // The lanes are worked out from the height at the time of this call, so the new height counts
    // only once it has run again.
    screen->initDanmuData();
    EXPECT_EQ(screen->maxYCount, 10);
}

TEST_F(QuestionDanmuTest, ThreeCommentsFlyOnceEachThenTheLayerSwitchesItselfOff) {
    auto screen = open(kThreeComments);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->commentArray.size(), 3u);
    toggle(*screen);
    auto button = screen->bottomButton(QuestionDetailViewController::kDanmuTag);
    EXPECT_FALSE(screen->isClosed);
    EXPECT_EQ(button->zanImage->image->name(), "di_barrage_on");
    EXPECT_EQ(bulletsShown(*screen), 1u);
    std::set<double> gaps;
    double last = kit::Clock::now();
    std::int64_t launched = screen->danmuCount;
    // Half-second steps fit the permitted gaps, which are all multiples of 0.5. The limit of 400
    // steps, 200 seconds, ends the loop if launches stop short of three.
    for (int step = 0; step < 400 && screen->danmuCount < 3; ++step) {
        driver->advance(0.5);
        if (screen->danmuCount != launched) {
            gaps.insert(kit::Clock::now() - last);
            last = kit::Clock::now();
            launched = screen->danmuCount;
        }
    }
    EXPECT_EQ(screen->danmuCount, 3);
    for (double gap : gaps) EXPECT_TRUE(gap == 1 || gap == 1.5 || gap == 2 || gap == 2.5 || gap == 3) << gap;
    EXPECT_LE(screen->liveDanmuCount(), 3u);
    // Long enough for the last bullets to fly out, after which the layer must have closed itself
    // and given back all 15 lanes.
    driver->advance(20);
    EXPECT_TRUE(screen->isClosed);
    EXPECT_EQ(button->zanImage->image->name(), "di_barrage_off");
    EXPECT_EQ(bulletsShown(*screen), 0u);
    EXPECT_EQ(screen->currentLocations.size(), 15u);
}

TEST_F(QuestionDanmuTest, LaunchGapsAreOnlyTheFiveSteps) {
    auto screen = open(Value{{"questionID", "5001"}});
    ASSERT_TRUE(screen);
    toggle(*screen);
    std::set<double> gaps;
    double last = kit::Clock::now();
    std::int64_t launched = screen->danmuCount;
    for (int step = 0; step < 200 && !screen->isClosed; ++step) {
        driver->advance(0.5);
        // Only a rise by exactly one is timed, so a count that stays or falls back adds no gap.
        if (screen->danmuCount == launched + 1) {
            gaps.insert(kit::Clock::now() - last);
            last = kit::Clock::now();
            launched = screen->danmuCount;
        }
        EXPECT_LE(screen->liveDanmuCount(), std::size_t(screen->maxYCount));
    }
    // At least three different gaps must turn up, so a constant gap would fail even if it were a
    // permitted one.
    EXPECT_GE(gaps.size(), 3u);
    for (double gap : gaps) EXPECT_TRUE(gap == 1 || gap == 1.5 || gap == 2 || gap == 2.5 || gap == 3) << gap;
}

TEST_F(QuestionDanmuTest, SwitchingOffFadesTheBulletsAndFreesTheirLanes) {
    auto screen = open(Value{{"questionID", "5001"}});
    ASSERT_TRUE(screen);
    toggle(*screen);
    // With gaps of at most 3 seconds, a second bullet is up well within 6, while a bullet 120 wide
    // needs about 11.55 seconds to cross.
    driver->advance(6);
    ASSERT_GE(bulletsShown(*screen), 2u);
    toggle(*screen);
    EXPECT_TRUE(screen->isClosed);
    driver->advance(0.3);
    EXPECT_EQ(bulletsShown(*screen), 0u);
    EXPECT_EQ(screen->currentLocations.size(), 15u);
    // Switching on again starts with the first comment.
    toggle(*screen);
    driver->advance(1);
    EXPECT_EQ(screen->danmuCount, 1);
    EXPECT_EQ(bulletsShown(*screen), 1u);
}

TEST_F(QuestionDanmuTest, ALoadedListThatShrinksEndsTheLaunchesAndLeavingSwitchesOff) {
    auto screen = open(Value{{"questionID", "5001"}});
    ASSERT_TRUE(screen);
    toggle(*screen);
    driver->advance(9);
    ASSERT_GT(screen->danmuCount, 3);
    // The list now has one entry while the count is already past 3, so the next launch would read
    // beyond its end. The launches must stop there without raising the count.
    screen->commentArray = Value::array({Value{{"contents", "只剩一条"}}});
    const std::int64_t before = screen->danmuCount;
    driver->advance(10);
    EXPECT_LE(screen->danmuCount, before);
    // The layer may have switched itself off during those 10 seconds. It is switched on again so
    // that going back is what closes it.
    if (screen->isClosed) toggle(*screen);
    ASSERT_FALSE(screen->isClosed);
    ASSERT_TRUE(driver->back());
    driver->settle();
    EXPECT_TRUE(screen->isClosed);
    const std::int64_t count = screen->danmuCount;
    driver->advance(30);
    // Thirty seconds are far more than the longest gap of 3, so a launch timer still running after
    // leaving would show as a higher count.
    EXPECT_EQ(screen->danmuCount, count);
    EXPECT_EQ(bulletsShown(*screen), 0u);
}

}  // namespace
}  // namespace client::question_test
