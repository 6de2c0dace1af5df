/*
 * Checks how a progress bar keeps its value within 0 to 1, sizes its fill from the kept value, and
 * runs its stripe animation. Both tests build their own 200-point bar, change it through its
 * setters and call layoutIfNeeded before reading a frame. The stripe test then reads the animation
 * straight from the stripes view's layer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kit/ui/Layer.h"
#include "kit/ui/LinearProgressBar.h"
#include "tests/support/FoundationFixture.h"

namespace kit {
namespace {

class LinearProgressBarTest : public testsupport::FoundationTest {};

TEST_F(LinearProgressBarTest, ProgressStaysOnTheBarAndTheFillFollowsIt) {
    struct Case {
        double given;
        double kept;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0.35, 0.35, "35%"},
        {-1, 0, "0%"},
        {2, 1, "100%"},
        {std::numeric_limits<double>::quiet_NaN(), 0, "0%"},
        {-std::numeric_limits<double>::infinity(), 0, "0%"},
    };
    // One bar takes all the cases in turn; 0.35 must give a fill of 70 of its 200 points.
    LinearProgressBar bar({0, 0, 200, 10});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        bar.setProgress(c.given);
        bar.layoutIfNeeded();
        EXPECT_DOUBLE_EQ(bar.progress(), c.kept);
        EXPECT_DOUBLE_EQ(bar.fillView()->frame().width, 200 * c.kept);
        EXPECT_EQ(bar.progressText(), c.text);
        EXPECT_EQ(bar.visibleText(), "");
    }
    // The last case left progress at 0, so turning the text on shows "0%".
    bar.showsText = true;
    EXPECT_EQ(bar.visibleText(), "0%");
}

TEST_F(LinearProgressBarTest, StripesMoveOnlyWhileStripedAndAnimated) {
    LinearProgressBar bar({0, 0, 200, 16});
    const Layer& stripes = bar.stripesView()->layer();
    // Asking for animation before there are stripes must add nothing to the layer.
    bar.setStripesAnimated(true);
    EXPECT_FALSE(stripes.animation(LinearProgressBar::kStripesKey));
    bar.setStriped(true);
    bar.layoutIfNeeded();
    ASSERT_TRUE(stripes.animation(LinearProgressBar::kStripesKey));
    EXPECT_EQ(stripes.animation(LinearProgressBar::kStripesKey)->repeatCount, LayerAnimation::forever);
    EXPECT_FALSE(bar.stripesView()->hidden);
    ASSERT_TRUE(bar.stripesView()->image);
    // Wide enough to slide by a whole stripe without showing an edge.
    EXPECT_GE(bar.stripesView()->frame().maxX(), 200);
    EXPECT_LE(bar.stripesView()->frame().x, -32);
    bar.setStriped(false);
    bar.layoutIfNeeded();
    EXPECT_FALSE(stripes.animation(LinearProgressBar::kStripesKey));
    EXPECT_TRUE(bar.stripesView()->hidden);
}

}  // namespace
}  // namespace kit
