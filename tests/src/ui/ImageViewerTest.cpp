/*
 * Checks how the picture viewer fits a picture into the screen, and how it opens, zooms, pages and
 * closes. DisplayImageView is the host placed on the window; it holds DXSingleLoadingImage pages,
 * which show the small picture first and swap in the full one when the loader delivers it. Loading
 * runs in real time and is awaited with waitUntil, while delays and animations run on the driver's
 * clock and move only with advance. A test therefore waits for the picture first and then advances
 * the clock before it checks where things ended up.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Screen.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/ImageLoader.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Window.h"
#include "src/ui/DXSingleLoadingImage.h"
#include "src/ui/DisplayImageView.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

// ---- Fitting ----

struct FitCase {
    // The name also becomes part of the test's name, so it must stay unique in the table.
    const char* name;
    kit::Size screen;
    kit::Size picture;
    kit::Size fitted;
};

// Every row follows one rule: the factor is the smallest of 1, screen width / picture width and
// screen height / picture height. For 750 x 2668 on 375 x 667 these are 0.5 and 0.25, so 0.25 wins
// and gives 187.5 x 667. The 1 keeps small pictures from being enlarged.
const FitCase kFitCases[] = {
    {"tiny stays its size", {375, 667}, {100, 80}, {100, 80}},
    {"tiny on a small screen", {320, 480}, {96, 96}, {96, 96}},
    {"wide is width bound", {375, 667}, {1500, 500}, {375, 125}},
    {"wide on 414", {414, 736}, {1656, 414}, {414, 103.5}},
    {"tall is height bound", {375, 667}, {300, 1334}, {150, 667}},
    {"tall on 320", {320, 480}, {160, 960}, {80, 480}},
    {"both larger, wider than the screen", {375, 667}, {1000, 1000}, {375, 375}},
    {"both larger, narrower than the screen", {375, 667}, {750, 2668}, {187.5, 667}},
    {"as wide as the screen and taller", {375, 667}, {375, 1000}, {250.125, 667}},
    {"as wide as the screen and lower", {375, 667}, {375, 211}, {375, 211}},
    {"as tall as the screen and wider", {320, 480}, {640, 480}, {320, 240}},
    {"exactly the screen", {414, 736}, {414, 736}, {414, 736}},
};

class ViewerFit : public testsupport::UiTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(ViewerFit, FitsThePictureIntoTheScreen) {
    const auto& c = GetParam();
    // The picture's size goes first and the screen's second. All four are plain numbers, so
    // swapping the pairs would still compile.
    kit::Size s = DXSingleLoadingImage::scaleImageWidth(c.picture.width, c.picture.height, c.screen.width,
                                                        c.screen.height);
    EXPECT_DOUBLE_EQ(s.width, c.fitted.width);
    EXPECT_DOUBLE_EQ(s.height, c.fitted.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewerFit, ::testing::ValuesIn(kFitCases), [](const auto& info) {
    std::string n = info.param.name;
    // GoogleTest accepts only letters, digits and underscores in these names, so "wide on 414"
    // becomes "wide_on_414". A case name with any other sign needs it replaced here too.
    for (auto& ch : n) {
        if (ch == ' ' || ch == ',') ch = '_';
    }
    return n;
});

// ---- Opening, zooming and closing on a screen ----

// Another user's page: the avatar, 80 x 80, centred 84 points down.
class AvatarPage : public kit::ViewController {
public:
    // The avatar does not exist until this has run, and the tests read its image when they open
    // the viewer, so the screen must have loaded its view by then.
    void viewDidLoad() override {
        view()->backgroundColor = kit::Color::white();
        avatar = std::make_shared<kit::ImageView>(kit::Rect{147.5, 84, 80, 80});
        avatar->image = kit::Image::filled(kit::Color::rgb(200, 120, 40), {80, 80});
        view()->addSubview(avatar);
    }
    std::shared_ptr<kit::ImageView> avatar;
};

class ViewerOnScreen : public testsupport::ClientTest {
protected:
    void SetUp() override {
        // The base set-up goes first, and the driver is built last, around a screen that already
        // exists. Taking down runs the other way, so the driver is gone before the base class
        // cleans up.
        ClientTest::SetUp();
        screen = std::make_shared<AvatarPage>();
        driver = std::make_unique<kit::testing::Driver>(screen);
    }
    void TearDown() override {
        driver.reset();
        ClientTest::TearDown();
    }
    // Opens the viewer from the avatar and gives back its page, or null if there is no host, the
    // host is empty or its first child is no page. Tests assert on the result before using it. The
    // host is kept in the fixture so that they can later check whether it has left the window.
    std::shared_ptr<DXSingleLoadingImage> open(const std::string& url) {
        host = DisplayImageView::initWithImage(screen->avatar->image, kOrigin, url);
        driver->settle();
        if (!host || host->subviews().empty()) return nullptr;
        return std::dynamic_pointer_cast<DXSingleLoadingImage>(host->subviews().front());
    }
    // The full picture has come in (real I/O on loopback).
    bool loaded(const DXSingleLoadingImage& page) {
        // The page starts with the avatar's own image object, so a different handle means the full
        // picture has replaced it.
        return driver->waitUntil([&] { return page.imageView->image != screen->avatar->image; });
    }
    // A failed load leaves the small picture in place, so loaded() would not notice it; the loader
    // has to be asked instead.
    bool failed(const std::string& url) {
        return driver->waitUntil([&] { return kit::ImageLoader::shared().hasFailed(url); });
    }

    // The same rectangle as the avatar's frame, which is where a closing picture must fly back to.
    const kit::Rect kOrigin{147.5, 84, 80, 80};
    std::shared_ptr<AvatarPage> screen;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<DisplayImageView> host;
};

TEST_F(ViewerOnScreen, APictureNotYetLoadedMovesToTheCentreWithASpinnerThenFliesIn) {
    auto page = open("http://img.vantrel.test/car/7.jpg");
    ASSERT_TRUE(page);
    EXPECT_EQ(host->superview(), driver->window());
    EXPECT_EQ(page->frame(), (kit::Rect{0, 0, 375, 667}));
    // The small picture, at its size, moved to the centre over black.
    EXPECT_EQ(page->imageView->frame(), (kit::Rect{147.5, 293.5, 80, 80}));
    EXPECT_EQ(page->backgroundColor, kit::Color::black());
    EXPECT_EQ(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Spinner);
    EXPECT_EQ(kit::ProgressHUD::status(), "");
    EXPECT_EQ(page->zoomDelay(), 0.5);

    ASSERT_TRUE(loaded(*page));
    // 240 x 160 is smaller than the screen: shown at its size, centred, after the delay.
    EXPECT_EQ(page->scroll->contentSize(), (kit::Size{240, 160}));
    // Centred: (375 - 240) / 2 = 67.5 and (667 - 160) / 2 = 253.5. The loader view has its final
    // place already, while the visible picture keeps the small frame until the delay is over.
    EXPECT_EQ(page->loaderView()->frame(), (kit::Rect{67.5, 253.5, 240, 160}));
    EXPECT_EQ(page->imageView->frame(), (kit::Rect{147.5, 293.5, 80, 80}));
    driver->advance(0.5);
    EXPECT_EQ(page->imageView->frame(), (kit::Rect{67.5, 253.5, 240, 160}));
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
}

TEST_F(ViewerOnScreen, APictureAlreadyOnDiskOpensOnBlackWithoutTheDelay) {
    const std::string url = "http://img.vantrel.test/wide/1.png";
    auto wide = kit::Image::filled(kit::Color::rgb(20, 90, 200), {750, 250});
    auto bytes = kit::ImageCodec::encodePng(*wide);
    ASSERT_TRUE(bytes);
    // The file is put exactly where the loader looks for this address, and before the viewer
    // opens, since being on disk decides whether there is a spinner and a delay.
    const std::string path = kit::ImageLoader::shared().diskPath(url);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(kit::file::writeAtomically(path, *bytes));
    ASSERT_TRUE(kit::ImageLoader::shared().isOnDisk(url));

    auto page = open(url);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->backgroundColor, kit::Color::black());
    // The disk is read on the loader's own thread, which may already have
    // answered on a busy machine: until the picture has come, the small one
    // stays where it was.
    if (page->imageView->image == screen->avatar->image) {
        EXPECT_EQ(page->imageView->frame(), kOrigin);
    }
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
    EXPECT_EQ(page->zoomDelay(), 0);
    ASSERT_TRUE(loaded(*page));
    // Runs what is due now without moving the clock, which is enough when the delay is 0.
    driver->advance(0);
    // Wider than the screen: width bound, centred.
    EXPECT_EQ(page->imageView->frame(), (kit::Rect{0, 271, 375, 125}));
    // Confirms that the picture came from the file and not from the network.
    EXPECT_EQ(kit::ImageLoader::shared().downloadsStarted(), 0u);
}

TEST_F(ViewerOnScreen, DoubleTapZoomsAndRestoresThenASingleTapFliesBack) {
    auto page = open("http://img.vantrel.test/car/7.jpg");
    ASSERT_TRUE(page);
    ASSERT_TRUE(loaded(*page));
    // Longer than the 0.5 second delay, so the picture has flown in before the first touch.
    driver->advance(0.8);

    ASSERT_TRUE(driver->doubleTap(page)) << driver->lastError();
    // The scale and the isTapToZoom flag change together, and the flag decides what the next
    // double tap does.
    EXPECT_EQ(page->scroll->zoomScale(), 2);
    EXPECT_TRUE(page->isTapToZoom);
    EXPECT_TRUE(page->scroll->scrollEnabled);
    // 480 x 320 now: wider than the screen, so centred on the content across, on the screen down.
    EXPECT_EQ(page->imageView->frame(), (kit::Rect{0, 173.5, 480, 320}));
    ASSERT_TRUE(driver->doubleTap(page));
    EXPECT_EQ(page->scroll->zoomScale(), 1);
    EXPECT_FALSE(page->isTapToZoom);
    EXPECT_EQ(page->imageView->frame(), (kit::Rect{67.5, 253.5, 240, 160}));

    // The single tap waits for the double tap to fail.
    ASSERT_TRUE(driver->tap(page->imageView)) << driver->lastError();
    // The steps of 0.29 and 0.01 bracket the 0.3 seconds a single tap waits for a second one:
    // nothing may move before that.
    driver->advance(0.29);
    EXPECT_EQ(page->imageView->frame(), (kit::Rect{67.5, 253.5, 240, 160}));
    driver->advance(0.01);
    // Frames and background take their final values as soon as closing starts, while the page's
    // alpha and the host's removal come later: alpha is 0 after 0.3 seconds and the host is gone
    // after 0.5.
    EXPECT_EQ(page->imageView->frame(), kOrigin);
    EXPECT_EQ(page->backgroundColor, kit::Color::black().withAlpha(0));
    EXPECT_TRUE(host->backgroundColor.isClear());
    driver->advance(0.3);
    EXPECT_EQ(page->alpha, 0);
    EXPECT_EQ(host->superview(), driver->window());
    driver->advance(0.2);
    EXPECT_EQ(host->superview(), nullptr);
    EXPECT_TRUE(driver->canSee(*screen->avatar));
}

TEST_F(ViewerOnScreen, ADoubleTapRightAfterATapKeepsTheViewerOpen) {
    auto page = open("http://img.vantrel.test/car/7.jpg");
    ASSERT_TRUE(page);
    ASSERT_TRUE(loaded(*page));
    driver->advance(0.8);
    ASSERT_TRUE(driver->tap(page->imageView));
    ASSERT_TRUE(driver->doubleTap(page));
    // Long enough for the 0.3 second wait and the 0.5 second closing, so a single tap that had not
    // been cancelled would have removed the host by now. A scale of 2 shows that the taps zoomed
    // exactly once.
    driver->advance(1);
    EXPECT_EQ(host->superview(), driver->window());
    EXPECT_EQ(page->scroll->zoomScale(), 2);
}

// A pinch changes the scale but not isTapToZoom. The same scale of 1.5 therefore leads to 2 while
// the flag is off and to 1 while it is on.
TEST_F(ViewerOnScreen, PinchThenDoubleTapFollowsTheFlag) {
    auto page = open("http://img.vantrel.test/car/7.jpg");
    ASSERT_TRUE(page);
    ASSERT_TRUE(loaded(*page));
    driver->advance(0.8);
    // From rest, a pinch to 1.5 then a double tap zooms to 2.
    page->scroll->setZoomScale(1.5);
    ASSERT_TRUE(driver->doubleTap(page));
    EXPECT_EQ(page->scroll->zoomScale(), 2);
    // Zoomed in by a double tap, pinched to 1.5: the next double tap goes back to 1.
    page->scroll->setZoomScale(1.5);
    ASSERT_TRUE(driver->doubleTap(page));
    EXPECT_EQ(page->scroll->zoomScale(), 1);
}

TEST_F(ViewerOnScreen, ClosingWhileZoomedAndScrolledAimsAtTheShiftedOrigin) {
    auto page = open("http://img.vantrel.test/car/7.jpg");
    ASSERT_TRUE(page);
    ASSERT_TRUE(loaded(*page));
    driver->advance(0.8);
    ASSERT_TRUE(driver->doubleTap(page));
    // The zoomed picture is 480 wide on a screen of 375, so it can scroll by up to 105. With the
    // content moved by 60, a frame at x = 207.5 appears at 147.5 on the screen, right over the
    // avatar; without the shift it would land 60 points too far left.
    page->scroll->setContentOffset({60, 0});
    page->dismiss();
    page->dismiss();  // a second close while flying back changes nothing
    EXPECT_EQ(page->imageView->frame(), kOrigin.offsetBy(60, 0));
    // Closing was called directly, so only its own 0.5 seconds pass here, without the wait for a
    // second tap.
    driver->advance(0.5);
    EXPECT_EQ(host->superview(), nullptr);
}

TEST_F(ViewerOnScreen, AFailedLoadLeavesTheSmallPictureAndATapStillCloses) {
    const std::string url = "http://img.vantrel.test/nothing/1.gif";
    auto page = open(url);
    ASSERT_TRUE(page);
    ASSERT_TRUE(failed(url));
    // The loader knows of the failure first; settling lets the page react before the spinner is
    // checked.
    driver->settle();
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
    EXPECT_EQ(page->imageView->frame(), (kit::Rect{147.5, 293.5, 80, 80}));
    EXPECT_EQ(page->imageView->image, screen->avatar->image);
    ASSERT_TRUE(driver->tap(page->imageView));
    // 0.3 seconds for the single tap to be accepted and 0.5 for closing.
    driver->advance(0.8);
    EXPECT_EQ(host->superview(), nullptr);
}

TEST_F(ViewerOnScreen, AnEmptyAddressSpinsUntilTheLoadFails) {
    auto page = open("");
    ASSERT_TRUE(page);
    // An empty address counts as not loaded yet, so the small picture moves to the centre as it
    // does for a download.
    EXPECT_EQ(page->imageView->frame(), (kit::Rect{147.5, 293.5, 80, 80}));
    driver->waitUntil([] { return !kit::ProgressHUD::isVisible(); });
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
    EXPECT_EQ(page->imageView->image, screen->avatar->image);
}

TEST_F(ViewerOnScreen, SeveralPicturesArePagedByTheHost) {
    // The arguments are the small pictures' addresses, their rectangles on the screen, the full
    // pictures' addresses and the index of the page to open. Page 1 of a screen 375 wide starts at
    // an offset of 375.
    host = DisplayImageView::initWithImages(
        {"http://img.vantrel.test/car/1.jpg", "http://img.vantrel.test/avatar/2.jpg"},
        {kit::Rect{10, 100, 60, 40}, kit::Rect{80, 100, 60, 40}},
        {"http://img.vantrel.test/car/1.jpg", "http://img.vantrel.test/avatar/2.jpg"}, 1);
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->scroll);
    EXPECT_EQ(host->pageCount, 2);
    EXPECT_EQ(host->imagePage, 1);
    EXPECT_EQ(host->scroll->contentSize(), (kit::Size{750, 667}));
    EXPECT_EQ(host->scroll->contentOffset(), (kit::Point{375, 0}));
    auto pages = [&] {
        int n = 0;
        for (auto& v : host->scroll->subviews()) n += dynamic_cast<DXSingleLoadingImage*>(v.get()) != nullptr;
        return n;
    };
    // The pages do not have to be there when the call returns, so the test waits for both before
    // dragging.
    ASSERT_TRUE(driver->waitUntil([&] { return pages() == 2; }));
    // A short drag settles back; one past half a page turns it.
    ASSERT_TRUE(driver->drag(host->scroll, {100, 0})) << driver->lastError();
    EXPECT_EQ(host->imagePage, 1);
    EXPECT_EQ(host->scroll->contentOffset(), (kit::Point{375, 0}));
    // Half a page is 187.5 points: the drag of 100 stays below it and this one of 250 goes beyond.
    // Dragging to the right leads to the page before.
    ASSERT_TRUE(driver->drag(host->scroll, {250, 0}));
    EXPECT_EQ(host->imagePage, 0);
    EXPECT_EQ(host->scroll->contentOffset(), (kit::Point{0, 0}));
}

// The pictures are counted by their addresses: one given no rectangle opens
// where it rests, without flying in, and flies back there; one given no full
// address keeps its small picture.
TEST_F(ViewerOnScreen, EveryAddressIsAPageAndAPictureWithoutARectangleOpensWhereItRests) {
    host = DisplayImageView::initWithImages({"http://img.vantrel.test/car/1.jpg", "http://img.vantrel.test/car/2.jpg",
                                             "http://img.vantrel.test/car/3.jpg"},
                                            {kit::Rect{10, 100, 60, 40}}, {"http://img.vantrel.test/car/1.jpg"}, 2);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->pageCount, 3);
    EXPECT_EQ(host->imagePage, 2);
    EXPECT_EQ(host->scroll->contentSize(), (kit::Size{1125, 667}));
    EXPECT_EQ(host->scroll->contentOffset(), (kit::Point{750, 0}));
    std::vector<std::shared_ptr<DXSingleLoadingImage>> pages(3);
    ASSERT_TRUE(driver->waitUntil([&] {
        for (auto& v : host->scroll->subviews()) {
            auto p = std::dynamic_pointer_cast<DXSingleLoadingImage>(v);
            // Pages may turn up in any order, so each is filed by its place: x = 0, 375 and 750
            // give 0, 1 and 2.
            if (p) pages[std::size_t(p->frame().x / 375)] = p;
        }
        return pages[0] && pages[1] && pages[2];
    }));
    EXPECT_EQ(pages[0]->currentRect, (kit::Rect{10, 100, 60, 40}));
    EXPECT_EQ(pages[0]->originUrl, "http://img.vantrel.test/car/1.jpg");
    // The stand-in's car pictures are 240 x 160: at their size, in the middle.
    for (std::size_t i : {1u, 2u}) {
        // Without a rectangle, currentRect is the fitted, centred place of the picture, so its
        // frame and the place it flies back to are one and the same.
        EXPECT_EQ(pages[i]->currentRect, (kit::Rect{67.5, 253.5, 240, 160})) << i;
        EXPECT_EQ(pages[i]->imageView->frame(), pages[i]->currentRect) << i;
        EXPECT_EQ(pages[i]->originUrl, "") << i;
    }
    driver->advance(1);
    // The middle of the screen lies on the visible page, number 2, whose picture covers it.
    ASSERT_TRUE(driver->tapAt({187.5, 333.5})) << driver->lastError();
    // Just past the 0.3 second wait, so closing has begun, yet the picture must not have moved.
    // With the next 0.5 seconds the clock passes the 0.8 at which the host is gone.
    driver->advance(0.35);
    EXPECT_EQ(pages[2]->imageView->frame(), (kit::Rect{67.5, 253.5, 240, 160}));
    driver->advance(0.5);
    EXPECT_FALSE(host->superview());
}

// A viewer with nothing to show would be a black screen that no tap closes: none opens.
TEST_F(ViewerOnScreen, NoPictureOpensNoViewer) {
    EXPECT_FALSE(DisplayImageView::initWithImages({}, {}, {}, 0));
    // An empty result alone would not show that nothing was put on the window, so the window is
    // searched as well.
    EXPECT_FALSE(driver->first<DisplayImageView>());
}

}  // namespace
}  // namespace client
