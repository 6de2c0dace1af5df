// The demo's `slide LOW HIGH` on 条件选车: each thumb of the price slider is
// dragged by a finger, the price line reads the range, and the count the
// screen asks for carries it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/demo/ScriptShellTest.h"

namespace client {
namespace {

using PriceSlideTest = testsupport::ScriptShellTest;

TEST_F(PriceSlideTest, BothThumbsOfThePriceSliderFollowTheDemosSlide) {
    ASSERT_TRUE(startShell()) << shell->error();
    std::istringstream in("wait 5\ntab 2\ntap 条件选车\n");
    std::ostringstream opened;
    ASSERT_EQ(0, shell->runScript(in, opened)) << lastOf(opened.str());

    struct Step {
        const char* command;
        const char* shows;   // the price line
        double minPrice;     // the range the count was asked for
        double maxPrice;
    };
    // Ranges left, right and past both ends of the scale, so each thumb
    // moves both ways and either may go first.
    const Step steps[] = {
        {"slide 20 35", "20万-35万", 20, 35},
        {"slide 15 30", "15万-30万", 15, 30},
        {"slide 40 60", "40万以上", 40, 160},
        {"slide 0 60", "全部", 0, 160},
        {"slide 5 10", "5万-10万", 5, 10},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        std::istringstream command(std::string(step.command) + "\nwait 1\n");
        std::ostringstream out;
        ASSERT_EQ(0, shell->runScript(command, out)) << lastOf(out.str());
        EXPECT_NE(out.str().find("Label \"" + std::string(step.shows) + "\""), std::string::npos) << lastOf(out.str());
        const auto sent = shell->backend().requests();
        const backend::ReceivedRequest* count = nullptr;
        for (const auto& r : sent) {
            if (r.funid == 2 && r.opType() == 2) count = &r;
        }
        ASSERT_TRUE(count);
        EXPECT_EQ(count->data["conds"]["minPrice"].doubleValue(), step.minPrice);
        EXPECT_EQ(count->data["conds"]["maxPrice"].doubleValue(), step.maxPrice);
    }
}

TEST_F(PriceSlideTest, ARangeNeedsTwoNumbersAndARangeSlider) {
    ASSERT_TRUE(startShell()) << shell->error();
    const struct {
        const char* script;
        const char* says;
    } cases[] = {
        {"wait 5\nslide 10 30\n", "no two-thumb slider is on screen"},
        {"wait 5\ntab 2\ntap 条件选车\nslide 30 10\n", "slide LOW HIGH takes two numbers, the lower first"},
        {"wait 5\ntab 2\ntap 条件选车\nslide 10 many\n", "slide LOW HIGH takes two numbers, the lower first"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.script);
        std::ostringstream out;
        EXPECT_EQ(1, shell->runScript(in, out)) << c.script;
        EXPECT_NE(out.str().find(c.says), std::string::npos) << lastOf(out.str());
    }
}

}  // namespace
}  // namespace client
