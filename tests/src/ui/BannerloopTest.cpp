// The banner carousel on a screen, driven through the clock and taps, with
// pictures from the stand-in back end's picture host.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/ImageLoader.h"
#include "kit/net/HttpClient.h"
#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/ui/Bannerloop.h"
#include "src/ui/BannerloopCell.h"
#include "src/ui/DotPageControl.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/ui/ControlPicture.h"

namespace bannerloop_test {

using client::Bannerloop;
using client::BannerloopCell;
using kit::Value;

// A page is as wide as the carousel, so dividing an offset by this gives its page.
constexpr double kWidth = 375;
constexpr double kHeight = 260;  // picture area (211) and the title bar under it

// Records the index the delegate is given, which must be that of the picture in the caller's list
// and not that of the item in the looping view.
struct TapRecorder : client::BannerloopDelegate {
    std::vector<int> taps;
    void cycleScrollView(Bannerloop&, int index) override { taps.push_back(index); }
};

class BannerloopTest : public client::testsupport::ClientTest {
protected:
    void SetUp() override {
        // The back end and the settings pointing at it have to be up before a screen can ask for
        // pictures.
        ClientTest::SetUp();
        root = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(root);
    }
    void TearDown() override {
        // The driver goes before the controller it was built on, and both go before the base class
        // cancels requests and stops the server.
        driver.reset();
        root.reset();
        ClientTest::TearDown();
    }

    std::shared_ptr<Bannerloop> show(std::shared_ptr<Bannerloop> carousel) {
        root->view()->addSubview(carousel);
        // Advancing by nothing runs what is due now without using up any of the scroll interval,
        // so the tests can count their seconds from here.
        driver->advance(0);
        return carousel;
    }
    // The red part grows by 40 for each picture to tell them apart; it stays within 255 for up to
    // seven pictures. The size is that of the picture area.
    static std::vector<kit::ImagePtr> colours(int n) {
        std::vector<kit::ImagePtr> images;
        for (int i = 0; i < n; ++i) images.push_back(kit::Image::filled(kit::Color::rgb(40 * i, 100, 200), {375, 211}));
        return images;
    }
    // Adding a half before cutting off the fraction rounds to the nearest page: an offset of 562.5
    // is 1.5 pages and gives 2, while 558.75 is 1.49 pages and gives 1.
    static int page(const Bannerloop& c) { return int(c.mainView()->contentOffset().x / kWidth + 0.5); }
    // The dot drawn lit in the picture of the screen, as a person reads the
    // page: -1 when none is, -2 when more than one is.
    int litDot(const Bannerloop& c) const {
        // Only the carousel's own dots expose the views and the colour needed below, so a missing
        // or classic page control counts as no lit dot.
        auto dots = std::dynamic_pointer_cast<client::DotPageControl>(c.pageControl());
        if (!dots) return -1;
        // Pending changes finish first, so the picture does not catch a dot halfway between two
        // states.
        driver->settle();
        auto shot = kit::render::renderWindow(*driver->window(), 2);
        if (!shot) return -1;
        const kit::Color lit = dots->currentPageIndicatorTintColor;
        const client::testsupport::Rgb litRgb{lit.red255(), lit.green255(), lit.blue255()};
        int found = -1;
        for (std::size_t i = 0; i < dots->dots().size(); ++i) {
            // Drawn at scale 2, a dot of 10 points is 20 pixels across. Requiring 30 pixels near
            // the lit colour is a small part of that, yet enough to ignore a few stray ones.
            if (client::testsupport::countLike(*shot, dots->dots()[i]->frameInWindow(), litRgb, 10) < 30) continue;
            if (found != -1) return -2;
            found = int(i);
        }
        return found;
    }
    // Lets every download in flight finish (real I/O), then the posted reloads run.
    void settle() {
        auto& loop = kit::RunLoop::main();
        // One round is not enough: a finished download posts a reload, which may start further
        // work. Each round waits for the network, then for the background pool, then runs the loop
        // twice so that work posted by the first pass runs too. The clock is not advanced here, so
        // retries waiting for their delay do not start.
        for (int round = 0; round < 3; ++round) {
            loop.runUntil([] { return kit::HttpClient::inFlight() == 0; }, kit::testing::kRealWait);
            kit::dispatch::drainBackground();
            loop.runOnce(0);
            loop.runOnce(0);
        }
    }
    std::size_t pictureRequests(const std::string& path) const {
        std::size_t n = 0;
        // The cast is needed because backend() is not const, though only its call list is read.
        // Each matching path adds one.
        for (const auto& call : const_cast<BannerloopTest*>(this)->backend().routeCalls()) n += call.path == path;
        return n;
    }

    std::shared_ptr<kit::ViewController> root;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(BannerloopTest, LoopingCarouselStartsInTheMiddleAndWrapsAround) {
    auto carousel = show(Bannerloop::cycleScrollViewWithFrame({0, 0, kWidth, kHeight}, colours(3)));
    // Three pictures repeated a hundred times make 300 items. The carousel starts halfway, at 150,
    // and as 150 divides evenly by 3 this is the first picture, with room to scroll either way.
    EXPECT_EQ(carousel->totalItemsCount(), 300);
    EXPECT_EQ(page(*carousel), 150);
    EXPECT_EQ(carousel->currentIndex(), 0);
    ASSERT_TRUE(carousel->pageControl());
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(litDot(*carousel), 0);

    driver->advance(2);
    EXPECT_EQ(page(*carousel), 151);
    EXPECT_EQ(litDot(*carousel), 1);
    // Stopping just short of the second interval and then completing it pins the step at two
    // seconds, not merely somewhere below four.
    driver->advance(1.9);
    EXPECT_EQ(page(*carousel), 151);
    driver->advance(0.1);
    EXPECT_EQ(page(*carousel), 152);
    EXPECT_EQ(litDot(*carousel), 2);

    // Item 299 is the last one and shows the third picture, as 299 leaves 2 when divided by 3.
    // There is no item 300, so the next step has to jump back to the middle.
    carousel->mainView()->scrollToItem(kit::IndexPath::forItem(299, 0), kit::CollectionView::ScrollPosition::Left, false);
    EXPECT_EQ(litDot(*carousel), 2);
    driver->advance(2);
    EXPECT_EQ(page(*carousel), 150);
    EXPECT_EQ(litDot(*carousel), 0);
}

TEST_F(BannerloopTest, WithoutLoopingTheLastPictureGoesBackToTheFirst) {
    // Built by hand rather than through the factory, so that looping is off before the pictures
    // arrive and the items are counted.
    auto carousel = std::make_shared<Bannerloop>(kit::Rect{0, 0, kWidth, kHeight});
    carousel->infiniteLoop = false;
    carousel->setLocalizationImagesGroup(colours(3));
    show(carousel);
    EXPECT_EQ(carousel->totalItemsCount(), 3);
    EXPECT_EQ(page(*carousel), 0);
    // Two intervals lead to the last page; the third returns to page 0 instead of running past the
    // end.
    driver->advance(4);
    EXPECT_EQ(page(*carousel), 2);
    driver->advance(2);
    EXPECT_EQ(page(*carousel), 0);

    // The middle of a page counts to the next one.
    carousel->mainView()->setContentOffset({1.5 * kWidth, 0});
    EXPECT_EQ(litDot(*carousel), 2);
    // Just below the middle, 1.49 pages still belongs to page 1.
    carousel->mainView()->setContentOffset({1.49 * kWidth, 0});
    EXPECT_EQ(litDot(*carousel), 1);
}

TEST_F(BannerloopTest, OnePictureNeitherScrollsNorShowsDots) {
    auto carousel = show(Bannerloop::cycleScrollViewWithFrame({0, 0, kWidth, kHeight}, colours(1)));
    EXPECT_FALSE(carousel->mainView()->scrollEnabled);
    EXPECT_FALSE(carousel->pageControl());
    // The starting page is remembered rather than assumed, since the point is only that five
    // intervals do not move it.
    const int before = page(*carousel);
    driver->advance(10);
    EXPECT_EQ(page(*carousel), before);
}

TEST_F(BannerloopTest, PageIndicatorSitsAboveThePictureBottom) {
    auto carousel = show(Bannerloop::cycleScrollViewWithFrame({0, 0, kWidth, kHeight}, colours(4)));
    auto dots = std::dynamic_pointer_cast<client::DotPageControl>(carousel->pageControl());
    ASSERT_TRUE(dots);
    // Four dots of 10 points with three gaps between them. With gaps of 8 this makes 64, so the
    // row starts at 155.5 to be centred, and its top is at 191.
    const double width = 4 * 10 + 3 * client::DotPageControl::kSpacing;
    EXPECT_EQ(dots->frame(), (kit::Rect{(kWidth - width) / 2, 211 - 10 - 10, width, 10}));

    // Changing the style swaps the control for another, so the pointer held above no longer stands
    // for what is shown. The new one has to be fetched and laid out again.
    carousel->setPageControlStyle(Bannerloop::ClassicPageControl);
    carousel->pageControlAliment = 0;
    carousel->layoutIfNeeded();
    EXPECT_FALSE(std::dynamic_pointer_cast<client::DotPageControl>(carousel->pageControl()));
    // Here the control is aligned to the right, ending 10 points before the edge, while its top
    // stays at 191.
    EXPECT_EQ(carousel->pageControl()->frame(), (kit::Rect{kWidth - 48 - 10, 191, 48, 10}));

    carousel->setShowPageControl(false);
    carousel->layoutIfNeeded();
    // Switching the dots off hides the control but keeps it, unlike a single picture, for which
    // none is made.
    EXPECT_TRUE(carousel->pageControl()->hidden);
}

TEST_F(BannerloopTest, TapsReportThePictureOfTheCallersList) {
    auto carousel = show(Bannerloop::cycleScrollViewWithFrame({0, 0, kWidth, kHeight}, colours(3)));
    auto recorder = std::make_shared<TapRecorder>();
    carousel->delegate = recorder;
    driver->advance(4);  // page 152: the third picture
    // Item 152 leaves 2 when divided by 3, the third picture. Item 153 is the next page, outside
    // the visible one, so it is selected through the collection view instead of tapped; it wraps
    // to picture 0.
    ASSERT_TRUE(driver->tap(carousel->mainView()->cellForItem(kit::IndexPath::forItem(152, 0))));
    ASSERT_TRUE(driver->selectItem(carousel->mainView(), kit::IndexPath::forItem(153, 0)));
    EXPECT_EQ(recorder->taps, (std::vector<int>{2, 0}));
}

TEST_F(BannerloopTest, DraggingHoldsTheTimerUntilTheFingerLifts) {
    auto carousel = show(Bannerloop::cycleScrollViewWithFrame({0, 0, kWidth, kHeight}, colours(3)));
    EXPECT_TRUE(carousel->timerRunning());
    // The drag covers one page to the left and ends with the finger lifted, so the timer must be
    // running again afterwards. The next step then comes a full interval later.
    ASSERT_TRUE(driver->drag(carousel->mainView(), {-kWidth, 0}));
    EXPECT_EQ(page(*carousel), 151);
    EXPECT_TRUE(carousel->timerRunning());
    driver->advance(2);
    EXPECT_EQ(page(*carousel), 152);

    // Off the screen the timer must stop, or it would go on scrolling a carousel nobody sees.
    carousel->removeFromSuperview();
    EXPECT_FALSE(carousel->timerRunning());
}

TEST_F(BannerloopTest, TheTimerStandsStillWhileTheFingerIsDown) {
    auto carousel = show(Bannerloop::cycleScrollViewWithFrame({0, 0, kWidth, kHeight}, colours(3)));
    std::vector<bool> runningMidDrag;
    // Only its address matters: it identifies the observer so that the same one can be removed
    // later.
    int owner = 0;
    carousel->mainView()->addObserver(&owner, [&](kit::ScrollView& s, kit::ScrollView::Change c) {
        // Samples the timer on offset changes during the drag itself, as the state after the drag
        // says nothing about the time in between.
        if (c == kit::ScrollView::Change::ContentOffset && s.isDragging()) runningMidDrag.push_back(carousel->timerRunning());
    });
    ASSERT_TRUE(driver->drag(carousel->mainView(), {-kWidth, 0}));
    // The observer refers to locals of this test, so it is removed as soon as the drag is over.
    carousel->mainView()->removeObserver(&owner);
    // With no samples the count below would be zero and prove nothing.
    ASSERT_FALSE(runningMidDrag.empty());
    EXPECT_EQ(std::count(runningMidDrag.begin(), runningMidDrag.end(), true), 0);
    EXPECT_TRUE(carousel->timerRunning());
}

// Showing the carousel reads its live records and never writes them, even
// records that are not dictionaries.
TEST_F(BannerloopTest, ShowingLeavesTheLiveRecordsAsTheyWere) {
    auto carousel = std::make_shared<Bannerloop>(kit::Rect{0, 0, kWidth, kHeight});
    // A text, a dictionary and an empty array. The constant copy is what the carousel's list is
    // compared with at the end.
    const std::vector<Value> records = {Value("room-1"), Value{{"status", 1}}, Value::array({})};
    carousel->liveGroup = records;
    carousel->infiniteLoop = false;
    carousel->setAutoScroll(false);
    carousel->setLocalizationImagesGroup(colours(3));
    show(carousel);
    // Each item is brought on screen in turn, so that a cell is filled from each of the three
    // records.
    for (int item = 0; item < 3; ++item) {
        carousel->mainView()->scrollToItem(kit::IndexPath::forItem(item, 0), kit::CollectionView::ScrollPosition::Left,
                                           false);
        driver->settle();
    }
    EXPECT_EQ(carousel->liveGroup, records);
}

TEST_F(BannerloopTest, PicturesComeThroughTheImageLoader) {
    const std::vector<std::string> addresses = {"http://img.vantrel.test/banner/0.jpg",
                                                "http://img.vantrel.test/banner/1.jpg"};
    auto carousel = std::make_shared<Bannerloop>(kit::Rect{0, 0, kWidth, kHeight});
    auto placeholder = kit::Image::named("ne_banner_default", {375, 211});
    carousel->setPlaceholderImage(placeholder);
    carousel->setImageURLStringsGroup(addresses);
    show(carousel);
    // Two pictures make 200 items, so the carousel opens on item 100, which shows the first
    // picture. Nothing has been downloaded yet and the placeholder must be there.
    auto cell = std::static_pointer_cast<BannerloopCell>(carousel->mainView()->cellForItem(kit::IndexPath::forItem(100, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->imageView->image, placeholder);

    settle();
    ASSERT_EQ(carousel->imagesGroup().size(), 2u);
    for (const auto& image : carousel->imagesGroup()) {
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 375);
        EXPECT_EQ(image->pixelHeight(), 211);
    }
    // The reload may have put another cell in this place, so it is asked for again.
    cell = std::static_pointer_cast<BannerloopCell>(carousel->mainView()->cellForItem(kit::IndexPath::forItem(100, 0)));
    EXPECT_EQ(cell->imageView->image, carousel->imagesGroup()[0]);
    EXPECT_TRUE(kit::ImageLoader::shared().isOnDisk(addresses[0]));

    // A second carousel of the same pictures finds them without a download.
    const std::size_t before = pictureRequests("/img/banner/0.jpg");
    auto again = show(Bannerloop::cycleScrollViewWithFrame({0, 300, kWidth, kHeight}, addresses));
    // Checked without settling in between: the picture has to be there at once, and be the very
    // same image object.
    EXPECT_EQ(again->imagesGroup()[0], carousel->imagesGroup()[0]);
    EXPECT_EQ(pictureRequests("/img/banner/0.jpg"), before);
}

TEST_F(BannerloopTest, FailedPicturesAreRetriedABoundedNumberOfTimes) {
    const std::string broken = "http://img.vantrel.test/missing/1.jpg";
    auto carousel = show(Bannerloop::cycleScrollViewWithFrame({0, 0, kWidth, kHeight}, std::vector<std::string>{broken}));
    // A neighbour with no addresses shows that failures are counted for each carousel on its own.
    auto other = show(Bannerloop::cycleScrollViewWithFrame({0, 300, kWidth, kHeight}, std::vector<std::string>{}));
    // The rounds have to outnumber the allowed retries, so that the count is seen to stop.
    // Settling lets a request fail, and advancing the clock by the delay releases the next try.
    for (int i = 0; i < 40; ++i) {
        settle();
        driver->advance(Bannerloop::kRetryDelay);
    }
    settle();
    EXPECT_EQ(carousel->networkFailedRetryCount(), Bannerloop::kMaxRetries + 1);
    // There is one request more than the count shows, because the last failure no longer raises
    // it. With a limit of 10, say, the count would end at 11 after 12 requests.
    EXPECT_EQ(pictureRequests("/img/missing/1.jpg"), std::size_t(Bannerloop::kMaxRetries + 2));
    EXPECT_EQ(other->networkFailedRetryCount(), 0);
    ASSERT_EQ(carousel->imagesGroup().size(), 1u);
    // A failed picture keeps its place in the list as an image without pixels, so indexes still
    // match the addresses.
    EXPECT_EQ(carousel->imagesGroup()[0]->pixelWidth(), 0);

    // A new list of addresses starts the count again.
    carousel->setImageURLStringsGroup({broken, "http://img.vantrel.test/banner/3.jpg"});
    // The clock is not moved here, so only the first try of the new list has failed and the count
    // is 1.
    settle();
    EXPECT_EQ(carousel->networkFailedRetryCount(), 1);
    EXPECT_EQ(carousel->imagesGroup()[1]->pixelWidth(), 375);
}

TEST_F(BannerloopTest, ADownloadForAnOldListIsDropped) {
    auto carousel = show(Bannerloop::cycleScrollViewWithFrame(
        {0, 0, kWidth, kHeight}, std::vector<std::string>{"http://img.vantrel.test/banner/0.jpg"}));
    // The first download is still under way when the list is replaced twice. Old and new lists
    // both have a slot 0, so a late reply matched by index alone would put the banner in place of
    // the news picture.
    carousel->setLocalizationImagesGroup(colours(2));
    carousel->setImageURLStringsGroup({"http://img.vantrel.test/news/7.jpg"});
    settle();
    ASSERT_EQ(carousel->imagesGroup().size(), 1u);
    // The widths tell the two apart, as the banner is 375 pixels wide.
    EXPECT_EQ(carousel->imagesGroup()[0]->pixelWidth(), 240);  // the news picture, not the banner
}

TEST_F(BannerloopTest, TitlesAndLiveBadges) {
    auto carousel = std::make_shared<Bannerloop>(kit::Rect{0, 0, kWidth, kHeight});
    carousel->titlesGroup = {"周末自驾去海边", "新车到店"};
    // Shorter than the pictures, as a caller may give them: the rest go without.
    carousel->liveGroup = {Value{{"status", 2}, {"topic", "直播看车"}}, Value{{"status", 0}}};
    carousel->infiniteLoop = false;
    carousel->setAutoScroll(false);
    carousel->setLocalizationImagesGroup(colours(3));
    show(carousel);
    auto cellAt = [&](int item) {
        // The item is scrolled into view without animation first, so that its cell exists when it
        // is asked for in the next line.
        carousel->mainView()->scrollToItem(kit::IndexPath::forItem(item, 0), kit::CollectionView::ScrollPosition::Left, false);
        return std::static_pointer_cast<BannerloopCell>(carousel->mainView()->cellForItem(kit::IndexPath::forItem(item, 0)));
    };

    auto first = cellAt(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title(), "周末自驾去海边");
    EXPECT_TRUE(driver->sees("周末自驾去海边"));
    // The badge is checked for existence first because a cell without a live record may never have
    // made one.
    ASSERT_TRUE(first->liveBgView);
    EXPECT_FALSE(first->liveBgView->hidden);
    EXPECT_EQ(first->liveBgView->backgroundColor, kit::Color::rgb(235, 69, 63));
    EXPECT_EQ(first->liveStatusLabel->text(), "正在直播");
    EXPECT_TRUE(driver->sees("正在直播"));
    // The badge follows its text, with 10 points of width to spare.
    EXPECT_EQ(first->liveBgView->frame().width, first->liveStatusLabel->frame().width + 10);
    // The title bar takes the 49 points between the picture area and the bottom of the carousel.
    EXPECT_EQ(first->titleBar->frame(), (kit::Rect{0, 211, kWidth, kHeight - 211}));

    auto second = cellAt(1);
    EXPECT_EQ(second->title(), "新车到店");
    // Status 0 shows no badge. A cell may have none at all or keep a hidden one, and both are
    // accepted.
    EXPECT_TRUE(!second->liveBgView || second->liveBgView->hidden);

    auto third = cellAt(2);
    EXPECT_EQ(third->title(), "");
    EXPECT_TRUE(!third->liveBgView || third->liveBgView->hidden);
    // The first cell's badge must be gone from the screen too, not just absent from this cell.
    EXPECT_FALSE(driver->sees("正在直播"));
}

TEST_F(BannerloopTest, BadgeColoursFollowTheRoomState) {
    // One room state with the badge colour and wording it must give.
    struct Case {
        Value record;
        kit::Color colour;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Value{{"status", 1}}, kit::Color::rgb(255, 132, 0), "预约直播"},
        {Value{{"status", 2}}, kit::Color::rgb(235, 69, 63), "正在直播"},
        {Value{{"status", 5}, {"followcount", 8}}, kit::Color::rgb(255, 205, 52), "回放 | 累计评论 8"},
    };
    for (const auto& c : cases) {
        // A new cell for each case, used without a carousel, so no badge is left over from the
        // case before. The record with status 5 also carries followcount, whose 8 has to appear in
        // the text.
        BannerloopCell cell;
        cell.setLiveStatus(c.record);
        EXPECT_EQ(cell.liveBgView->backgroundColor, c.colour) << c.text;
        EXPECT_EQ(cell.liveStatusLabel->text(), c.text);
    }
}

}  // namespace bannerloop_test
