#include <gtest/gtest.h>

#include "kit/ui/ScrollView.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

using ScrollViewTest = testsupport::UITest;

// A pull-down header as a refresh control builds one: it watches the offset,
// arms past 60 points while dragging and refreshes when the finger lifts.
TEST_F(ScrollViewTest, PullDownSeenByAnObserverThatHoldsTheContentOpen) {
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
    scroll->setContentSize({320, 2000});
    bool armed = false, refreshing = false;
    std::vector<double> seen;
    scroll->addObserver(this, [&](ScrollView& s, ScrollView::Change c) {
        if (c != ScrollView::Change::ContentOffset) return;
        seen.push_back(s.contentOffset().y);
        if (s.isDragging()) {
            armed = s.contentOffset().y < -60;
        } else if (armed && !refreshing) {
            refreshing = true;
            s.setContentInset({54, 0, 0, 0});
        }
    });
    scroll->userDrag({0, 160}, 4);
    EXPECT_TRUE(refreshing);
    EXPECT_DOUBLE_EQ(*std::min_element(seen.begin(), seen.end()), -80);  // followed at half pace
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -54);                    // held open by the inset

    scroll->removeObserver(this);
    scroll->setContentInset({});
    scroll->userDrag({0, -10});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);  // without the inset it settles at the top
}

TEST_F(ScrollViewTest, NoBounceKeepsTheContentInside) {
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
    scroll->setContentSize({320, 1000});
    scroll->bounces = false;
    scroll->userDrag({0, 100});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    scroll->userDrag({0, -2000});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 520);
    scroll->scrollEnabled = false;
    EXPECT_FALSE(scroll->userDrag({0, 100}));
}

}  // namespace
}  // namespace kit
