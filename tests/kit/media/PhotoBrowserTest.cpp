// The photo browser driven as a person would, its pictures fetched from the
// stand-in back end: paging with neighbours loaded ahead and pages reused,
// taps on the controls, zooming, the failure picture and letting pictures go.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/PhotoBrowser.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "tests/support/FoundationFixture.h"

namespace photobrowser_test {

using kit::BrowserPhoto;
using kit::PhotoBrowser;

// What the browser told its host.
class Host : public kit::PhotoBrowserDelegate {
public:
    // Holds the first page as well as the later ones: three swipes from the start give 0, 1, 2, 3.
    std::vector<std::size_t> indexes;
    std::vector<bool> controls;
    void photoBrowserDidChangeIndex(PhotoBrowser&, std::size_t index) override { indexes.push_back(index); }
    void photoBrowserControlsChanged(PhotoBrowser&, bool hidden, bool) override { controls.push_back(hidden); }
};

class PhotoBrowserTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        ASSERT_TRUE(kit::Settings::load(backend::BackendServer::defaultSettingsFile()));
        server = std::make_unique<backend::BackendServer>(kit::Settings::all(),
                                                          backend::BackendServer::defaultFixturesDir());
        server->addRoute("GET", "/p/*", [](backend::RouteCall& call) {
            // "bad.png" is not a picture; the others are 300 x 200.
            std::string bytes = "not a picture";
            if (call.http.path != "/p/bad.png") {
                bytes = kit::ImageCodec::encodePng(*kit::Image::filled(kit::Color::rgb(90, 30, 200), {300, 200})).value_or("");
            }
            auto reply = backend::HttpReply::text(std::move(bytes));
            reply.contentType = "image/png";
            return reply;
        });
        ASSERT_TRUE(server->start());
        kit::Settings::set(backend::StandInSettings::pointedAt(kit::Settings::all(), server->hostAndPort()));
    }
    void TearDown() override {
        // The driver and the browser go first, so no screen is left to ask for pictures when the
        // requests are cancelled and the server stops.
        driver.reset();
        browser.reset();
        kit::HttpClient::cancelAll();
        server->stop();
        FoundationTest::TearDown();
    }

    void open(const std::vector<std::string>& names) {
        auto screen = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(screen);
        // The size behind the numbers in the tests: a 395-point paging view and a toolbar at y
        // 623.
        browser = PhotoBrowser::make({0, 0, 375, 667});
        // Set before the photos, so that the host also hears of the first page, index 0.
        browser->delegate = host;
        screen->view()->addSubview(browser);
        std::vector<kit::BrowserPhotoPtr> photos;
        for (const auto& name : names) photos.push_back(BrowserPhoto::make(url(name), "caption " + name));
        browser->setPhotos(photos);
        // Returns only after the first page and its neighbour have stopped loading, so tests can
        // check states straight away.
        settle();
    }
    std::string url(const std::string& name) const { return "http://" + server->hostAndPort() + "/p/" + name; }
    // Runs until no photo is on its way.
    void settle() {
        // Waits only on photos that are loading: an idle one is out of reach of the current page
        // and would not change, and a failed one is finished as well.
        kit::RunLoop::main().runUntil(
            [this] {
                for (const auto& p : browser->photos()) {
                    if (p->state() == BrowserPhoto::State::Loading) return false;
                }
                return true;
            },
            kit::testing::kRealWait);
        // Lets the screen catch up with the pictures that have just come.
        driver->settle();
    }
    std::vector<BrowserPhoto::State> states() const {
        std::vector<BrowserPhoto::State> out;
        for (const auto& p : browser->photos()) out.push_back(p->state());
        return out;
    }
    std::size_t pagesShown() const { return browser->pagingScrollView()->subviews().size(); }

    std::unique_ptr<backend::BackendServer> server;
    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::shared_ptr<PhotoBrowser> browser;
    std::unique_ptr<kit::testing::Driver> driver;
};

using S = BrowserPhoto::State;

TEST_F(PhotoBrowserTest, SwipingLoadsNeighboursAheadAndLetsFarPhotosGo) {
    open({"1.png", "2.png", "3.png", "4.png", "5.png", "6.png"});
    // Page 0 has a neighbour on one side only, so two photos are loaded and the other four are not
    // touched.
    EXPECT_EQ(states(), (std::vector<S>{S::Loaded, S::Loaded, S::Idle, S::Idle, S::Idle, S::Idle}));
    ASSERT_TRUE(browser->pageAt(0));
    EXPECT_TRUE(browser->pageAt(0)->imageView()->image);
    // Pages stand 20 points apart: the paging view is 10 points wider on each side.
    EXPECT_EQ(browser->pagingScrollView()->frame(), (kit::Rect{-10, 0, 395, 667}));

    for (int i = 0; i < 3; ++i) {
        // A drag of 200 points to the left turns one page. Settling after each lets the new
        // neighbours load before the next swipe.
        ASSERT_TRUE(driver->drag(browser->pagingScrollView(), {-200, 0}));
        settle();
    }
    EXPECT_EQ(browser->currentIndex(), 3u);
    EXPECT_EQ(host->indexes, (std::vector<std::size_t>{0, 1, 2, 3}));
    // Around page 3 the photos 2, 3 and 4 are loaded; 0 and 1 were loaded on the way and have been
    // let go.
    EXPECT_EQ(states(), (std::vector<S>{S::Idle, S::Idle, S::Loaded, S::Loaded, S::Loaded, S::Idle}));
    // Only the page on screen stays; the others wait, at most two of them.
    EXPECT_EQ(pagesShown(), 1u);
    EXPECT_LE(browser->spareCount(), 2u);
    // Pages follow each other every 395 points and start 10 points in, so page 3 stands at 1195.
    // The inset undoes the paging view's own -10, which puts the page flush with the screen.
    EXPECT_EQ(browser->pageAt(3)->frame().x, 395 * 3 + 10);

    ASSERT_TRUE(driver->drag(browser->pagingScrollView(), {200, 0}));
    settle();
    EXPECT_EQ(browser->currentIndex(), 2u);
    // Photo 1 had been let go at page 3; as a neighbour of page 2 it is loaded once more.
    EXPECT_EQ(states()[1], S::Loaded);
}

TEST_F(PhotoBrowserTest, ASingleTapTogglesTheControlsLaterAndADoubleTapZoomsInstead) {
    open({"1.png", "2.png"});
    auto page = browser->pageAt(0);
    ASSERT_TRUE(page);
    ASSERT_TRUE(driver->tap(page));
    // Nothing happens yet: a second tap could still turn this one into a double tap.
    EXPECT_FALSE(browser->controlsHidden());
    driver->advance(0.2);
    EXPECT_TRUE(browser->controlsHidden());
    EXPECT_EQ(browser->toolbar()->alpha, 0);
    // At rest the toolbar stands at 667 - 44 = 623; hidden, it is 20 points lower, at 643, and
    // fully transparent.
    EXPECT_EQ(browser->toolbar()->frame().y, 667 - 44 + 20);

    ASSERT_TRUE(driver->tap(page));
    driver->advance(0.2);
    EXPECT_FALSE(browser->controlsHidden());
    EXPECT_EQ(browser->toolbar()->frame(), (kit::Rect{0, 623, 375, 44}));

    // The zoom that fits the page, to which the second double tap must return.
    const double fitted = page->zoomScale();
    ASSERT_TRUE(driver->tap(page));
    // The double tap follows the single one with no time passing, so the toggle still waiting must
    // be called off.
    ASSERT_TRUE(driver->doubleTap(page));
    // Well past the 0.2 seconds after which a single tap took effect above, so a toggle left
    // waiting would show by now.
    driver->advance(1);
    EXPECT_GT(page->zoomScale(), fitted);
    EXPECT_FALSE(browser->controlsHidden());
    ASSERT_TRUE(driver->doubleTap(page));
    EXPECT_EQ(page->zoomScale(), fitted);
    // Only the two lone taps reached the host: hidden, then shown. The taps around the zooming
    // added nothing.
    EXPECT_EQ(host->controls, (std::vector<bool>{true, false}));
}

TEST_F(PhotoBrowserTest, ShownControlsHideAfterTheirDelayButNeverWithoutPhotos) {
    open({"1.png"});
    browser->delayToHideElements = 45;
    browser->setControlsHidden(false, false);
    // One second short of the 45; the next step lands exactly on the delay and must already hide
    // the controls.
    driver->advance(44);
    EXPECT_FALSE(browser->controlsHidden());
    driver->advance(1);
    EXPECT_TRUE(browser->controlsHidden());

    browser->setPhotos({});
    // With no photos a request to hide is refused, since an empty browser would be left with
    // nothing on screen to touch.
    browser->setControlsHidden(true, true);
    EXPECT_FALSE(browser->controlsHidden());
    // Longer than the 45-second delay, so a timer left from before would have fired.
    driver->advance(60);
    EXPECT_FALSE(browser->controlsHidden());
}

TEST_F(PhotoBrowserTest, APhotoThatIsNoPictureShowsTheFailurePicture) {
    open({"bad.png", "2.png"});
    EXPECT_EQ(states()[0], S::Failed);
    auto page = browser->pageAt(0);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->showsFailure());
    ASSERT_TRUE(page->imageView()->image);
    // Told apart by name, because any picture at all would pass the check above.
    EXPECT_EQ(page->imageView()->image->name(), kit::PhotoPage::kFailureImage);
    // Its neighbour still loads.
    EXPECT_EQ(states()[1], S::Loaded);
}

TEST_F(PhotoBrowserTest, AMemoryWarningKeepsOnlyTheCurrentPicture) {
    open({"1.png", "2.png", "3.png"});
    // From the middle page both neighbours are in reach, so all three photos are loaded before the
    // warning.
    browser->setCurrentIndex(1);
    settle();
    EXPECT_EQ(states(), (std::vector<S>{S::Loaded, S::Loaded, S::Loaded}));
    browser->releaseMemory();
    EXPECT_EQ(states(), (std::vector<S>{S::Idle, S::Loaded, S::Idle}));
    // The reusable pages are dropped as well as the pictures, while the page on screen keeps its
    // own.
    EXPECT_EQ(browser->spareCount(), 0u);
    EXPECT_TRUE(browser->pageAt(1)->imageView()->image);
}

}  // namespace photobrowser_test
