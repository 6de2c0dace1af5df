/*
 * Checks the shared loading overlay through its life: shown over a view or the window, rocking its
 * image from side to side in 0.3 s steps, then shrinking away and leaving its superview. Stopping
 * is not immediate, so the overlay still counts as animating until the clock has moved past the
 * shrink, and starts made in that time are dropped.
 */
#include <memory>
#include <numbers>

#include <gtest/gtest.h>

#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "src/ui/RovoLoadingView.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

using RovoLoadingViewTest = testsupport::BlankScreenTest;

TEST_F(RovoLoadingViewTest, ShowsOnceRocksAndHidesOnTheClock) {
    auto& loading = RovoLoadingView::sharedSingleton();
    EXPECT_TRUE(loading->hidden);
    auto screen = driver->window()->rootViewController()->view();

    loading->startAnimatingSuperview(screen, "评论中...");
    EXPECT_TRUE(driver->sees("评论中...")) << driver->tree();
    EXPECT_EQ(loading->superview(), screen);
    EXPECT_EQ(loading->frame(), kit::Rect(0, 0, 375, 667));
    // The card sits 64 points above the middle of the 667-point screen, at y 269.5.
    EXPECT_EQ(loading->backView()->center(), (kit::Point{187.5, 333.5 - 64}));
    EXPECT_TRUE(loading->isAnimating());
    // A twelfth of pi is 15 degrees to either side; the first tilt is in place as soon as the
    // overlay starts.
    const auto right = kit::AffineTransform::rotation(std::numbers::pi / 12);
    const auto left = kit::AffineTransform::rotation(-std::numbers::pi / 12);
    EXPECT_EQ(loading->imageView->transform(), right);

    // A second start only changes the text, at once.
    loading->startAnimatingSuperview(driver->window(), "加载中...");
    // The window passed in the second call is not used; the overlay stays where the first start
    // put it.
    EXPECT_EQ(loading->superview(), screen);
    EXPECT_TRUE(driver->sees("加载中..."));
    EXPECT_FALSE(driver->sees("评论中..."));

    driver->advance(0.3);
    EXPECT_EQ(loading->imageView->transform(), left);
    driver->advance(0.3);
    EXPECT_EQ(loading->imageView->transform(), right);

    loading->stopAnimating();
    EXPECT_TRUE(loading->isAnimating()) << "until the shrink ends";
    loading->startAnimatingSuperview(screen, "评论中...");  // ignored while it hides
    driver->advance(0.3);
    EXPECT_TRUE(loading->hidden);
    EXPECT_EQ(loading->superview(), nullptr);
    EXPECT_FALSE(loading->isAnimating());
    // The shrink works on the card's transform, so it has to be reset or the next showing would
    // start shrunken.
    EXPECT_TRUE(loading->backView()->transform().isIdentity());
    EXPECT_FALSE(driver->sees("评论中..."));

    // The rocking ends after its current step.
    driver->advance(0.6);
    // Which side the image rests on is left open; only that it no longer moves is checked.
    const auto settled = loading->imageView->transform();
    driver->advance(3);
    EXPECT_EQ(loading->imageView->transform(), settled);
}

TEST_F(RovoLoadingViewTest, FirstStartShowsOverTheWindowAndStoppingAHiddenOverlayKeepsItHidden) {
    auto& loading = RovoLoadingView::sharedSingleton();
    // Stopping before any start in this test must neither show the overlay nor attach it to a
    // view.
    loading->stopAnimating();
    driver->advance(0.3);
    EXPECT_TRUE(loading->hidden);
    EXPECT_EQ(loading->superview(), nullptr);

    loading->startAnimating();
    EXPECT_EQ(loading->superview(), driver->window());
    EXPECT_TRUE(driver->sees("加载中..."));
    EXPECT_EQ(loading.get(), RovoLoadingView::sharedSingleton().get());
}

}  // namespace
}  // namespace client
