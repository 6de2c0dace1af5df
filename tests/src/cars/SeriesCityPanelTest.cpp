// The series screen's city panel moved by hand, and the city search's
// result table: a tap on its background and a scroll of it.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/render/ScreenCheck.h"
#include "kit/services/LocationServices.h"
#include "kit/testing/Driver.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "src/cars/CarInfoViewController.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client {
namespace series_city_panel {

// The window's width, and so the x the city panel rests at once it is off screen. An open panel
// stands at 96, which leaves it 279 points of the window.
constexpr double kW = 375;
const kit::Coordinate kShenzhen{22.54, 114.06};

class SeriesCityPanelTest : public testsupport::ClientTest {
protected:
    // Brings the screen to one fixed start for the whole suite: area list read, located city
    // decided, first series request answered and the panel open. Tests therefore count from one
    // request, and a wait for two means exactly one city was chosen since. The position and its
    // city name are set before the screen exists, so the screen's location request already has an
    // answer to be given.
    void SetUp() override {
        ClientTest::SetUp();
        useAssets();
        auto& places = kit::LocationServices::shared();
        places.setPosition(kShenzhen);
        places.placeCity(kShenzhen, "深圳市");
        screen = std::make_shared<CarInfoViewController>();
        screen->carID = "2001";
        screen->car_seriesNameStr = "澜岳 S5";
        nav = std::make_shared<kit::NavigationController>(screen);
        driver = std::make_unique<kit::testing::Driver>(nav);
        ASSERT_TRUE(driver->waitUntil([&] { return screen->city.hasAreaList(); }));
        ASSERT_TRUE(driver->waitUntil([&] { return places.answerLocation(); }));
        ASSERT_EQ(places.answerGeocodes(), 1);
        ASSERT_TRUE(driver->waitUntil([&] { return seriesRequests() == 1; }));
        ASSERT_TRUE(testsupport::repliesHandled());
        ASSERT_TRUE(driver->tap(screen->locationBtn));
        // The panel slides in before a finger takes its rows.
        driver->advance(0.5);
        ASSERT_EQ(panelX(), 96);
    }
    // Lets go of the driver first, then the navigation stack, then the screen, so that the objects
    // built on the back end and location service are released before the base fixture tears down.
    void TearDown() override {
        driver.reset();
        nav.reset();
        screen.reset();
        ClientTest::TearDown();
    }

    std::size_t seriesRequests() {
        std::size_t n = 0;
        // Each comparison pair is a bool added as 0 or 1, so only requests with function 3 and
        // operation 1 count; the area list's request does not.
        for (const auto& r : backend().requests()) n += r.funid == 3 && r.opType() == 1;
        return n;
    }
    // Returns the view's first pan recognizer. The reference is borrowed: the view keeps the
    // recognizer alive, so it must not be used after the view is gone. It throws because a
    // reference has no null to stand for a missing pan.
    static kit::PanGestureRecognizer& panOf(const kit::View& view) {
        for (const auto& g : view.gestureRecognizers())
            if (auto pan = std::dynamic_pointer_cast<kit::PanGestureRecognizer>(g)) return *pan;
        throw std::runtime_error("no pan on the view");
    }
    double panelX() { return screen->areaView->frame().x; }
    // What the screen check finds about the search glyphs on screen now.
    std::vector<std::string> faintSearchGlyphs() {
        // Keeps only the contrast findings whose view names the search image, so an unrelated
        // finding elsewhere in the window cannot fail the glyph test. The lines are returned, not
        // a count, so that a failed comparison prints what was found.
        std::vector<std::string> found;
        for (const auto& f : kit::render::ScreenCheck::run(driver->window())) {
            if (f.kind == "contrast" && f.view.find("car_ic_search") != std::string::npos) found.push_back(f.line());
        }
        return found;
    }
    // The column's x is 90 when it is out and kW - 96 = 279 when it is away, a shift equal to the
    // open panel's visible width.
    double columnX() { return screen->cityTable->frame().x; }
    // The search bar is checked after the tap, because typing needs its text field. A failed
    // ASSERT here ends only this helper, and the calling test goes on.
    void openSearch(const std::string& text) {
        ASSERT_TRUE(driver->tap(".  城市"));
        ASSERT_TRUE(screen->searchBar);
        ASSERT_TRUE(driver->type(screen->searchBar->searchBarText, text));
        driver->settle();
    }

    std::shared_ptr<CarInfoViewController> screen;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

// One drag and whether it should send the dragged view away; the panel and the column tests share
// it with their own thresholds.
struct DragCase {
    const char* what;
    kit::Point translation;
    bool away;
};

TEST_F(SeriesCityPanelTest, ThePanelGoesAwayOnlyWhenDraggedFiftyPointsRight) {
    const DragCase cases[] = {
        {"one point short", {49, 2}, false},
        {"left of its place", {-60, 0}, false},
        {"exactly the threshold", {50, 0}, true},
        {"far right", {200, 10}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The panel is already open in the first round and after each drag that fell short, so
        // this tap must leave an open panel open as well as bring back one that went away.
        ASSERT_TRUE(driver->tap(screen->locationBtn));
        driver->advance(0.3);
        ASSERT_TRUE(panOf(*screen->areaView).drag({100, 300}, c.translation, 5));
        driver->advance(0.3);
        // The threshold is inclusive: 49 points spring back to 96, while 50 send the panel to 375.
        // The mask's alpha has to follow, or a dimmed screen would stay behind a closed panel.
        EXPECT_EQ(panelX(), c.away ? kW : 96);
        EXPECT_EQ(screen->maskView->alpha, c.away ? 0 : 1);
    }
    EXPECT_EQ(seriesRequests(), 1u) << "moving the panel decides no city";
}

TEST_F(SeriesCityPanelTest, ThePanelFollowsTheFingerRightButNeverPastItsPlaceLeft) {
    auto& pan = panOf(*screen->areaView);
    std::vector<double> seen;
    // This second target records the panel's x at each change. The 40 points in 4 steps move it by
    // 10 each, from 96 to 106 and on to 136.
    pan.addTarget(this, [&](kit::GestureRecognizer& g) {
        if (g.state() == kit::GestureRecognizer::State::Changed) seen.push_back(panelX());
    });
    ASSERT_TRUE(pan.drag({100, 300}, {40, 0}, 4));
    // The screen's target runs first: each step has moved the panel.
    EXPECT_EQ(seen, (std::vector<double>{106, 116, 126, 136}));
    EXPECT_EQ(panelX(), 96) << "short of the threshold: back to its place";
    seen.clear();
    ASSERT_TRUE(pan.drag({100, 300}, {-40, 0}, 4));
    // Every leftward step is clamped to 96, not just the final position, so the panel never
    // uncovers a gap at the window's right edge.
    EXPECT_EQ(seen, (std::vector<double>{96, 96, 96, 96}));
    // The callback captures the local vector by reference, and the recognizer outlives this test
    // body, so the target has to go before the vector does.
    pan.removeTarget(this);
}

TEST_F(SeriesCityPanelTest, AMostlyVerticalDragLeavesThePanelAndColumnToScroll) {
    ASSERT_TRUE(driver->tap("广东"));
    driver->advance(0.3);
    // The drag is refused by its direction, not its length: 60 points right would be past the
    // panel's threshold of 50.
    EXPECT_FALSE(panOf(*screen->areaView).drag({100, 300}, {60, -200}, 4));
    // Equal parts count as vertical too. Here 40 points right would pass the column's threshold of
    // 30, yet the drag is refused.
    EXPECT_FALSE(panOf(*screen->cityTable).drag({50, 100}, {40, 40}, 4));
    EXPECT_EQ(panelX(), 96);
    EXPECT_EQ(columnX(), 90);
}

TEST_F(SeriesCityPanelTest, TheCityColumnSlidesOutWhenDraggedThirtyPointsRight) {
    const DragCase cases[] = {
        {"one point short", {29, 3}, false},
        {"left of its place", {-30, 0}, false},
        {"exactly the threshold", {30, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Tapped again in each round, since the last case of the table slides the column away and
        // the others leave it out.
        ASSERT_TRUE(driver->tap("广东"));
        driver->advance(0.3);
        ASSERT_EQ(columnX(), 90);
        ASSERT_TRUE(panOf(*screen->cityTable).drag({50, 100}, c.translation, 3));
        driver->advance(0.3);
        EXPECT_EQ(columnX(), c.away ? kW - 96 : 90);
        EXPECT_EQ(panelX(), 96) << "the panel stays open";
    }
    // The provinces are back within reach and open the column again.
    ASSERT_TRUE(driver->tap("广东"));
    driver->advance(0.3);
    EXPECT_EQ(columnX(), 90);
    ASSERT_TRUE(driver->tap("佛山"));
    ASSERT_TRUE(driver->waitUntil([&] { return seriesRequests() == 2; }));
}

TEST_F(SeriesCityPanelTest, ATapOnTheResultBackgroundHidesTheSearch) {
    openSearch("州");
    auto bar = screen->searchBar;
    ASSERT_EQ(bar->searchBarTableView->numberOfRows(0), 2);
    ASSERT_TRUE(bar->searchBarText->isFirstResponder());
    // Below the two 45-point rows.
    ASSERT_TRUE(driver->tapAt({kW / 2, 64 + 45 * 2 + 100}));
    // The keyboard, the touches and the alpha are checked before the test advances time: the
    // search has to stop taking input at once, not when its fade ends.
    EXPECT_FALSE(bar->searchBarText->isFirstResponder());
    EXPECT_FALSE(bar->userInteractionEnabled);
    EXPECT_EQ(bar->alpha, 0);
    driver->advance(0.3);
    EXPECT_TRUE(bar->superview() != nullptr) << "faded, still in place";
    EXPECT_FALSE(driver->canSee(*bar));
    EXPECT_EQ(seriesRequests(), 1u);
    EXPECT_EQ(panelX(), 96) << "the panel is still open behind it";
}

// The search glyph stands out on the panel's grey entry, in the white
// search field and on the white result rows.
TEST_F(SeriesCityPanelTest, TheSearchGlyphsReadOnTheirGround) {
    driver->advance(0.3);
    EXPECT_EQ(faintSearchGlyphs(), std::vector<std::string>{});
    openSearch("州");
    ASSERT_EQ(screen->searchBar->searchBarTableView->numberOfRows(0), 2);
    EXPECT_EQ(faintSearchGlyphs(), std::vector<std::string>{});
}

TEST_F(SeriesCityPanelTest, ATappedResultRowStillChoosesItsCity) {
    openSearch("州");
    auto bar = screen->searchBar;
    // The matches are 广州 and 杭州 in that order, so row 1 is 杭州. It is tapped as a cell to show that
    // the background's tap does not swallow a row's own.
    auto cell = bar->searchBarTableView->cellForRow(kit::IndexPath::forRow(1, 0));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver->tap(cell));
    ASSERT_TRUE(driver->waitUntil([&] { return seriesRequests() == 2; }));
    EXPECT_EQ(screen->locationBtn->currentTitle(), " 杭州");
    EXPECT_EQ(bar->alpha, 0);
    EXPECT_EQ(panelX(), kW);
}

TEST_F(SeriesCityPanelTest, ScrollingTheResultsHidesTheKeyboardButTypingKeepsIt) {
    openSearch("州");
    auto bar = screen->searchBar;
    // The text goes from 州 to 州x and back, so the results are reloaded twice without a finger on
    // the table. Only the drag below may take the keyboard away.
    ASSERT_TRUE(driver->type(bar->searchBarText, "x"));
    ASSERT_TRUE(driver->deleteBackward(bar->searchBarText));
    EXPECT_TRUE(bar->searchBarText->isFirstResponder()) << "reloads while typing keep the keyboard";
    ASSERT_TRUE(driver->drag(bar->searchBarTableView, {0, -40}));
    EXPECT_FALSE(bar->searchBarText->isFirstResponder());
    EXPECT_EQ(bar->alpha, 1) << "the results stay to be chosen";
    EXPECT_EQ(bar->searchBarText->text(), "州");
    ASSERT_TRUE(driver->selectRow(bar->searchBarTableView, kit::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(driver->waitUntil([&] { return seriesRequests() == 2; }));
    EXPECT_EQ(screen->locationBtn->currentTitle(), " 广州");
}

TEST_F(SeriesCityPanelTest, TheLocatedCityLineChoosesThatCityAgainAfterAnother) {
    ASSERT_TRUE(driver->tap("广东"));
    driver->advance(0.3);
    ASSERT_TRUE(driver->tap("佛山"));
    ASSERT_TRUE(driver->waitUntil([&] { return seriesRequests() == 2; }));
    ASSERT_EQ(screen->locationBtn->currentTitle(), " 佛山");
    ASSERT_TRUE(driver->tap(screen->locationBtn));
    driver->settle();
    ASSERT_TRUE(driver->tap("当前定位城市：深圳"));
    ASSERT_TRUE(driver->waitUntil([&] { return seriesRequests() == 3; }));
    EXPECT_EQ(screen->locationBtn->currentTitle(), " 深圳") << "the line's prefix is not part of the name";
    // Each match overwrites the last, so the loop ends with the city of the newest series request,
    // which must be 深圳 (131) and no longer 佛山.
    kit::Value lastCity;
    for (const auto& r : backend().requests()) {
        if (r.funid == 3 && r.opType() == 1) lastCity = r.data["city_id"];
    }
    EXPECT_EQ(lastCity, kit::Value(131));
}

}  // namespace series_city_panel
}  // namespace client
