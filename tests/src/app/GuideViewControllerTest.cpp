/*
 * Makes the guide the root screen of a launched app, scrolls it from page to page to check the
 * buttons' alpha on each, then taps the enter button on the last page to reach the tab bar.
 */
#include <gtest/gtest.h>

#include "src/app/GuideViewController.h"
#include "tests/src/app/AppTest.h"

namespace client {
namespace {

using testsupport::AppTest;

TEST_F(AppTest, GuidePagesShowTheButtonsAtTheirPagesAndEndOnTheTabBar) {
    launch();
    ASSERT_TRUE(waitForReplies());
    driver->advance(2);
    auto guide = std::make_shared<GuideViewController>();
    app->restoreRootViewController(guide);
    driver->advance(0.5);
    ASSERT_EQ(root(), guide);

    auto scroll = guide->scrollView();
    EXPECT_EQ(scroll->contentSize().width, 4 * 375);
    EXPECT_DOUBLE_EQ(guide->enterButton()->alpha, 0);
    // A page is 375 points wide, so page 3 lies at offset 1125. The half second lets the buttons'
    // alpha follow the scroll.
    auto pageTo = [&](int page) {
        scroll->setContentOffset({page * 375.0, 0});
        driver->advance(0.5);
    };
    pageTo(1);
    EXPECT_EQ(guide->pageControl()->currentPage(), 1);
    EXPECT_DOUBLE_EQ(guide->skipButton()->alpha, 0);
    pageTo(3);
    EXPECT_DOUBLE_EQ(guide->enterButton()->alpha, 1);
    pageTo(2);
    EXPECT_DOUBLE_EQ(guide->enterButton()->alpha, 0);
    pageTo(0);
    EXPECT_DOUBLE_EQ(guide->skipButton()->alpha, 0);

    pageTo(3);
    ASSERT_TRUE(driver->tap(guide->enterButton()));
    EXPECT_TRUE(rootIsTabBar());
}

}  // namespace
}  // namespace client
