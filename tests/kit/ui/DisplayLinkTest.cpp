/*
 * Moves the main run loop forward by hand and counts a display link's calls: one per refresh
 * interval, and none once the link is released or invalidated.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/DisplayLink.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

using DisplayLinkTest = testsupport::UITest;

TEST_F(DisplayLinkTest, CallsOncePerRefreshUntilItsOwnerStopsIt) {
    int calls = 0;
    std::unique_ptr<DisplayLink> link;
    link = std::make_unique<DisplayLink>([&] {
        if (++calls == 3) link.reset();  // stopped and released from inside its own call
    });
    EXPECT_TRUE(link->isRunning());
    RunLoop::main().advance(DisplayLink::kRefreshInterval / 2);
    EXPECT_EQ(calls, 0);
    RunLoop::main().advance(DisplayLink::kRefreshInterval / 2);
    EXPECT_EQ(calls, 1);
    // The count must stop at 3 because the third call resets the link while it is still running.
    RunLoop::main().advance(1);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(link);

    DisplayLink dropped([&] { ++calls; });
    dropped.invalidate();
    RunLoop::main().advance(1);
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace kit
