/*
 * Feeds hand-made points and times to a fresh TouchTracker in each test, so no real clock or
 * window is involved, and checks the gesture its calls return. A press comes first, then moves or
 * questions about a hold, then a release that yields the gesture. The last test checks the
 * coasting distance and duration worked out from a lift's velocity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/ui/ViewTouches.h"
#include "kit/ui/TouchTracker.h"

namespace kit::window {
namespace {

struct Move {
    Point at;
    double time;
};

struct TrackerCase {
    const char* name;
    std::vector<Move> moves;  // after the press at (100, 100) at t=0
    Move lift;
    std::optional<TouchGesture::Kind> kind;
};

TEST(TouchTrackerTest, ClassifiesWhatTheFingerDid) {
    // The wobble ends 5 across and 4 down, about 6.4 points from the press, and is still a tap; 20
    // points is already a drag.
    const std::vector<TrackerCase> cases = {
        {"still press", {}, {{100, 100}, 0.1}, TouchGesture::Kind::Tap},
        {"wobble inside the slop", {{{104, 103}, 0.05}}, {{105, 104}, 0.1}, TouchGesture::Kind::Tap},
        {"move past the slop", {{{100, 120}, 0.05}}, {{100, 140}, 0.1}, TouchGesture::Kind::Drag},
        {"back inside after leaving it is still a drag", {{{100, 140}, 0.05}}, {{100, 101}, 0.1},
         TouchGesture::Kind::Drag},
    };
    for (const auto& c : cases) {
        TouchTracker t;
        t.press({100, 100}, 0);
        for (const auto& m : c.moves) t.move(m.at, m.time);
        auto g = t.release(c.lift.at, c.lift.time);
        // Stops the test on a mismatch, so c.kind holds a value wherever it is read below.
        ASSERT_EQ(g.has_value(), c.kind.has_value()) << c.name;
        if (g) {
            EXPECT_EQ(g->kind, *c.kind) << c.name;
        }
        EXPECT_FALSE(t.isDown()) << c.name;
    }
}

TEST(TouchTrackerTest, AHeldPressIsReportedAsALongPressOnceAndItsLiftIsStillATap) {
    TouchTracker t;
    t.press({10, 20}, 1);
    // Times are absolute: with the press at 1, this asks after 0.4 s and the next call after 0.5
    // s, which is already long enough.
    EXPECT_FALSE(t.held(1.4));
    auto g = t.held(1.5);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->kind, TouchGesture::Kind::LongPress);
    EXPECT_EQ(g->start, (Point{10, 20}));
    EXPECT_FALSE(t.held(2));
    // Whoever heard the long press decides whether it took the touch.
    auto lift = t.release({10, 20}, 2.1);
    ASSERT_TRUE(lift);
    EXPECT_EQ(lift->kind, TouchGesture::Kind::Tap);
}

TEST(TouchTrackerTest, ADragIsNeverALongPress) {
    TouchTracker t;
    t.press({0, 0}, 0);
    t.move({0, 50}, 0.1);
    EXPECT_FALSE(t.held(2));
    auto g = t.release({0, 60}, 2);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->kind, TouchGesture::Kind::Drag);
}

TEST(TouchTrackerTest, TheLiftCarriesTheSpeedOfTheLastMoments) {
    TouchTracker t;
    t.press({0, 300}, 0);
    // Each step is 20 points up in 0.01 s, and the lift keeps that pace, hence -2000 points per
    // second.
    for (int i = 1; i <= 10; ++i) t.move({0, 300 - 20.0 * i}, 0.01 * i);
    auto g = t.release({0, 80}, 0.11);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->translation, (Point{0, -220}));
    EXPECT_NEAR(g->velocity.y, -2000, 1);
    EXPECT_NEAR(g->velocity.x, 0, 1e-9);
}

TEST(TouchTrackerTest, AFingerThatStoppedBeforeLiftingThrowsNothing) {
    TouchTracker t;
    t.press({0, 300}, 0);
    t.move({0, 100}, 0.05);
    // The finger rested for 0.45 s, so its earlier fast move must not count.
    auto g = t.release({0, 100}, 0.5);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->velocity, (Point{0, 0}));
}

TEST(TouchTrackerTest, ALiftWithoutAPressIsNothing) {
    TouchTracker t;
    EXPECT_FALSE(t.release({1, 1}, 0));
    t.press({1, 1}, 0);
    t.cancel();
    EXPECT_FALSE(t.release({1, 1}, 0.1));
}

TEST(ViewTouchesTest, AFlickCoastsAgainstTheFingerAndSlowsAsTheScrollViewDoes) {
    double seconds = 0;
    // Finger up at 1000 pt/s: the content goes on down, about half a
    // point per pt/s at the usual rate, for a couple of seconds.
    const Point coast = ViewTouches::coastFor({0, -1000}, 0.998, seconds);
    // At 0.998 per millisecond, 1 point per millisecond sums to 0.998 / 0.002 = 499 points.
    EXPECT_NEAR(coast.y, 499, 1);
    EXPECT_EQ(coast.x, 0);
    // The time for 1000 to decay to 10 points per second, about 2.3 s.
    EXPECT_NEAR(seconds, std::log(10.0 / 1000) / std::log(0.998) / 1000, 1e-9);
    // A faster-slowing view coasts less.
    double fast = 0;
    EXPECT_LT(ViewTouches::coastFor({0, -1000}, 0.99, fast).y, coast.y);
    EXPECT_LT(fast, seconds);
}

}  // namespace
}  // namespace kit::window
