// The news screens' page transitions on the clock: the zoom push, the slide
// back, the edge pan that always finishes, the platform's transition for
// other screens, and the swap of two child screens.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/testing/Driver.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScreenEdgePanGestureRecognizer.h"
#include "kit/ui/Window.h"
#include "src/news/NewsCommonController.h"
#include "src/news/NewsImageView.h"
#include "tests/support/FoundationFixture.h"

namespace client::news_test {
namespace {

// A news screen with a picture of a known frame that counts its appearance callbacks. The counts
// show when a transition really ended, as opposed to when it was started.
class CountedScreen : public NewsCommonController {
public:
    // The frame is where a zoom starts or lands, depending on which side of the push this screen
    // is on. The image is square, which the fill check in the push test relies on.
    explicit CountedScreen(kit::Rect picture) {
        imageView = std::make_shared<kit::ImageView>(kit::Image::named("ne_white", {4, 4}));
        imageView->setFrame(picture);
    }
    // The base class runs first, so its own handling of the appearance is kept.
    void viewDidAppear(bool animated) override {
        NewsCommonController::viewDidAppear(animated);
        ++appeared;
    }
    void viewDidDisappear(bool animated) override {
        NewsCommonController::viewDidDisappear(animated);
        ++disappeared;
    }
    int appeared = 0;
    int disappeared = 0;
};

// Runs a list screen as the root of a navigation stack under a driver whose clock the tests move
// by hand. Each transition can thus be looked at in its first moment, midway and after its end.
class NewsTransitionsTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // This small frame is the zoom's starting place; its width of 100 is the lower bound in
        // the midway check.
        list = std::make_shared<CountedScreen>(kit::Rect{10, 120, 100, 75});
        nav = std::make_shared<kit::NavigationController>(list);
        driver = std::make_unique<kit::testing::Driver>(nav);
        driver->settle();
    }
    void TearDown() override {
        driver.reset();
        nav.reset();
        list.reset();
        FoundationTest::TearDown();
    }
    // The flying picture hangs directly on the window, outside both pages, so finding it means a
    // zoom is running and a null means none is.
    std::shared_ptr<NewsImageView> flyingPicture() const {
        for (const auto& v : driver->window()->subviews()) {
            if (auto p = std::dynamic_pointer_cast<NewsImageView>(v)) return p;
        }
        return nullptr;
    }
    // Returns with the push begun but not finished: settling does not move the animations on, so
    // callers advance the clock themselves.
    std::shared_ptr<CountedScreen> pushArticle() {
        auto page = std::make_shared<CountedScreen>(kit::Rect{0, 0, 375, 500});
        list->pushToController(page, 1);
        driver->settle();
        return page;
    }
    // Counts by dynamic type, so recognizers derived from the edge pan are counted as well.
    static int edgePans(const kit::View& v) {
        int n = 0;
        for (const auto& g : v.gestureRecognizers()) n += dynamic_cast<kit::ScreenEdgePanGestureRecognizer*>(g.get()) != nullptr;
        return n;
    }

    std::shared_ptr<CountedScreen> list;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(NewsTransitionsTest, APushZoomsThePictureAndFadesThePageInAfterwards) {
    auto page = pushArticle();
    EXPECT_TRUE(list->isBeginTransition);
    auto flying = flyingPicture();
    ASSERT_TRUE(flying);
    // The frame already holds the end value at this point; what is drawn on the way there is read
    // from presentation().
    EXPECT_EQ(flying->frame(), kit::Rect(0, 0, 375, 500)) << "it flies to the page's picture";
    // The picture fills it (the square picture is cut at the sides).
    EXPECT_DOUBLE_EQ(flying->imageView->frame().height, 500);
    // Filling 375 by 500 scales the square to 500 by 500, so centred it starts at (375 - 500) / 2
    // = -62.5.
    EXPECT_LE(flying->imageView->frame().x, 0);
    // Both pages are hidden during the flight, leaving the picture alone on show.
    EXPECT_DOUBLE_EQ(page->view()->alpha, 0);
    EXPECT_DOUBLE_EQ(list->view()->alpha, 0);
    EXPECT_EQ(page->view()->superview(), nav->view());

    driver->advance(0.25);
    // Half way the picture is between the list's place and the page's.
    const kit::Rect midway = flying->presentation().bounds();
    EXPECT_GT(midway.width, 100);
    EXPECT_LT(midway.width, 375);

    // Now 0.51 s in: the alpha is already set to 1, while the drawn value has barely left 0. The
    // page must not be told it appeared yet.
    driver->advance(0.26);
    EXPECT_DOUBLE_EQ(page->view()->alpha, 1) << "the page fades in after the flight";
    EXPECT_LT(page->view()->presentation().alpha, 0.1);
    EXPECT_EQ(page->appeared, 0);
    EXPECT_TRUE(flyingPicture());

    driver->advance(0.2);
    EXPECT_FALSE(flyingPicture());
    // The list's alpha must be restored once it is covered, or it would come back invisible on the
    // next pop.
    EXPECT_DOUBLE_EQ(list->view()->alpha, 1);
    EXPECT_EQ(page->appeared, 1);
    EXPECT_EQ(list->disappeared, 1);
    EXPECT_FALSE(list->view()->superview());
    EXPECT_EQ(nav->topViewController(), page);
}

TEST_F(NewsTransitionsTest, APushWithoutAPictureStillFadesIn) {
    // Leaves the zoom without a starting picture; the flying view is still made and still ends at
    // the page's picture.
    list->imageView.reset();
    auto page = pushArticle();
    ASSERT_TRUE(flyingPicture());
    EXPECT_EQ(flyingPicture()->frame(), kit::Rect(0, 0, 375, 500));
    // The timing is that of a push with a picture: no visible page at 0.5 s, a full one at 0.7 s.
    driver->advance(0.5);
    EXPECT_LT(page->view()->presentation().alpha, 0.1);
    driver->advance(0.2);
    EXPECT_DOUBLE_EQ(page->view()->presentation().alpha, 1);
    EXPECT_EQ(page->appeared, 1);
}

TEST_F(NewsTransitionsTest, TheBackButtonSlidesThePreviousScreenInFromTheLeft) {
    auto page = pushArticle();
    driver->advance(1);
    std::weak_ptr<CountedScreen> gone = page;
    page->popToControllerWithType(1);
    // Drops the test's own reference, so the weak pointer can expire once the pop is over.
    page.reset();
    driver->settle();
    EXPECT_FALSE(flyingPicture());
    driver->advance(0.25);
    // A view at rest has its centre at 187.5, half of the 375 width; anything less is still to the
    // left.
    EXPECT_LT(list->view()->presentation().center.x, 375.0 / 2) << "coming in from the left";
    // Only the first showing is counted so far; the second comes when the slide ends.
    EXPECT_EQ(list->appeared, 1);
    driver->advance(0.5);
    EXPECT_EQ(list->appeared, 2);
    EXPECT_EQ(list->view()->frame(), kit::Rect(0, 0, 375, 667));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(gone.expired()) << "nothing keeps a popped page";
}

TEST_F(NewsTransitionsTest, AnEdgePanLiftedEarlyStillPops) {
    auto page = pushArticle();
    driver->advance(1);
    EXPECT_EQ(edgePans(*page->view()), 1);
    ASSERT_TRUE(driver->edgePan(37.5));
    // 37.5 of 375 points is a tenth of the way, and the pop must still complete after the finger
    // lifts.
    EXPECT_DOUBLE_EQ(list->animator->percentComplete(), 0.1);
    EXPECT_FALSE(list->animator->isActing);
    driver->advance(0.7);
    EXPECT_EQ(nav->topViewController(), list);
    EXPECT_EQ(list->appeared, 2);
    EXPECT_FALSE(page->view()->superview());

    // Pushed again, the page still has one edge pan.
    list->pushToController(page, 1);
    driver->advance(1);
    // The same page object went through two pushes, and the second must not add another
    // recognizer.
    EXPECT_EQ(edgePans(*page->view()), 1);
}

TEST_F(NewsTransitionsTest, DuringAnEdgePanTheListFollowsTheFinger) {
    auto page = pushArticle();
    driver->advance(1);
    ASSERT_TRUE(driver->edgePanHold(75));
    EXPECT_TRUE(list->animator->isActing);
    ASSERT_EQ(list->view()->superview(), nav->view()) << "the list comes in under the finger";
    // A list wholly off the left edge has its centre half a width before zero, at -187.5.
    const double startX = -375.0 / 2;
    const double at20 = list->view()->presentation().center.x;
    EXPECT_GT(at20, startX);
    EXPECT_LT(at20, 375.0 / 2);
    // Held, it stays where the finger is, whatever the clock does.
    driver->advance(3);
    EXPECT_DOUBLE_EQ(list->view()->presentation().center.x, at20);
    EXPECT_EQ(page->view()->superview(), nav->view()) << "the page stays under the finger";
    EXPECT_EQ(list->appeared, 1);

    // The move adds to the 75 points already held: 225 of 375 is the 0.6 checked below.
    ASSERT_TRUE(driver->edgePanMove(150));
    const double at60 = list->view()->presentation().center.x;
    EXPECT_GT(at60, at20);
    EXPECT_DOUBLE_EQ(list->animator->percentComplete(), 0.6);

    // Lifted, it runs on from there and the pop completes.
    ASSERT_TRUE(driver->edgePanLift());
    EXPECT_FALSE(list->animator->isActing);
    driver->advance(0.1);
    // The slide goes on from the lifted position; a restart from the edge would put the centre
    // behind at60.
    EXPECT_GT(list->view()->presentation().center.x, at60);
    driver->advance(0.5);
    EXPECT_EQ(nav->topViewController(), list);
    EXPECT_EQ(list->appeared, 2);
    EXPECT_EQ(list->view()->frame(), kit::Rect(0, 0, 375, 667));
    EXPECT_FALSE(page->view()->superview());
}

TEST_F(NewsTransitionsTest, OtherScreensUseThePlatformsTransition) {
    // A plain view controller is not a news screen, so the same push call must neither fly a
    // picture nor mark a transition as begun.
    auto plain = std::make_shared<kit::ViewController>();
    list->pushToController(plain, 1);
    driver->settle();
    EXPECT_FALSE(flyingPicture());
    EXPECT_FALSE(list->isBeginTransition);
    driver->advance(kit::ViewController::transitionDuration);
    EXPECT_EQ(nav->topViewController(), plain);
    EXPECT_EQ(list->disappeared, 1);
    nav->popViewController(true);
    driver->advance(kit::ViewController::transitionDuration);
    EXPECT_EQ(list->appeared, 2);
}

TEST_F(NewsTransitionsTest, GotoSwapsTwoChildren) {
    auto parent = std::make_shared<kit::ViewController>();
    // The swap uses no picture, so an empty frame will do.
    auto first = std::make_shared<CountedScreen>(kit::Rect{});
    parent->addChildViewController(first);
    parent->view()->addSubview(first->view());
    first->view()->setFrame(parent->view()->bounds());
    nav->pushViewController(parent, false);
    driver->settle();

    auto second = std::make_shared<CountedScreen>(kit::Rect{});
    first->gotoViewController(second, 2);
    EXPECT_TRUE(first->isBeginTransition);
    driver->advance(0.25);
    EXPECT_LT(second->view()->presentation().center.x, 375.0 / 2) << "in from the left";
    // The old child stays attached while it slides, and is removed only when the swap ends.
    EXPECT_EQ(first->parentViewController(), parent);
    driver->advance(0.5);
    EXPECT_FALSE(first->parentViewController());
    EXPECT_EQ(second->parentViewController(), parent);
    EXPECT_EQ(second->view()->superview(), parent->view());
    EXPECT_FALSE(first->view()->superview());
    EXPECT_EQ(second->appeared, 1);

    // Going to itself, or without a parent, does nothing.
    second->gotoViewController(second, 2);
    // The swap has already taken this screen out of its parent.
    first->gotoViewController(second, 2);
    EXPECT_EQ(second->parentViewController(), parent);
}

}  // namespace
}  // namespace client::news_test
