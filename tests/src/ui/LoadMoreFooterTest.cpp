/*
 * Checks when a load-more footer starts a load, when it tells the screen, and how it returns to
 * rest. A test opens a list, moves it by a drag or from code, and advances the driver's clock
 * through the footer's delays; the state changes first and the load callback follows later. With
 * the network reachable a drag can start a load at a set distance before the end, while without it
 * the content must be pulled past the end by more than the footer's height and let go. The network
 * status is therefore set before the list is opened and moved. Later tests cover the end of
 * paging, layout, two other footer looks, and the callbacks.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "src/ui/TugloadCustomBackFooter.h"
#include "src/ui/TugloadFrameBackFooter.h"
#include "tests/src/ui/RefreshListFixture.h"

namespace client::refreshtest {
namespace {

// 30 rows of 44 points under a 667-point screen: the end of the content
// reaches the bottom of the screen at offset 1320 - 667.
constexpr double kEnd = 653;

using LoadMoreFooterTest = RefreshListTest;

// One row of the early-loading table. The network value goes into shell->status; as the case names
// show, 2 is wifi, 1 cellular, 0 unreachable and -1 unknown. Both distances are counted back from
// kEnd, so a smaller beforeEnd lies further down the list.
struct EarlyCase {
    const char* name;
    std::int64_t network;
    double distance;
    bool drag;          // a finger drags there; else the offset is set from code
    double beforeEnd;   // where the offset lands, in points before the end
    bool loads;
};

// The threshold itself doesn't count. With distance 300 it lies at 653 - 300 = 353: a drag to 354
// loads and one to 353 does not. For the same reason distance 0 never loads at the very end, where
// offset and threshold are both 653.
TEST_F(LoadMoreFooterTest, EarlyLoadingStartsOnlyWhileDraggingWithTheNetworkReachable) {
    const EarlyCase cases[] = {
        {"wifi 300, one point inside", 2, 300, true, 299, true},
        {"wifi 300, on the threshold", 2, 300, true, 300, false},
        {"cellular 200, one point inside", 1, 200, true, 199, true},
        {"wifi 200, short of it", 2, 200, true, 250, false},
        {"wifi 100, one point inside", 2, 100, true, 99, true},
        {"wifi 0, at the very end", 2, 0, true, 0, false},
        {"unreachable 300, one point inside", 0, 300, true, 299, false},
        {"unreachable 100, at the end", 0, 100, true, 0, false},
        {"unknown network 300", -1, 300, true, 10, false},
        {"wifi 300, scrolled from code", 2, 300, false, 299, false},
        {"wifi 300, scrolled from code to the end", 2, 300, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell->status = c.network;
        auto screen = open(30);
        screen->footer->setNormalRefreshOffY(c.distance);
        double y = kEnd - c.beforeEnd;
        if (c.drag) {
            ASSERT_TRUE(dragTo(screen, y)) << driver->lastError();
        } else {
            // Same offset as a drag would reach, but with no finger down, which must not start a
            // load.
            screen->table->setContentOffset({0, y});
        }
        EXPECT_EQ(screen->footer->isRefreshing(), c.loads);
        // The footer is refreshing at once, but the screen hears of it after an animation. 0.6 s
        // outlasts that, so a count of 0 means no load rather than a late one.
        driver->advance(0.6);
        EXPECT_EQ(screen->loads, c.loads ? 1 : 0);
        if (c.loads) {
            // Moved back to the threshold, and the footer is kept in view below the content.
            EXPECT_DOUBLE_EQ(screen->table->contentOffset().y, kEnd - c.distance);
            // 34 is the footer's height. The added inset is what keeps the footer reachable below
            // the last row while it loads.
            EXPECT_DOUBLE_EQ(screen->table->contentInset().bottom, 34);
            EXPECT_EQ(screen->footer->stateLabel()->text(), "加载中...");
        }
    }
}

TEST_F(LoadMoreFooterTest, EarlyLoadCallsTheScreenOnlyAfterTheShortAnimation) {
    auto screen = open(30);
    screen->footer->setNormalRefreshOffY(300);
    ASSERT_TRUE(dragTo(screen, kEnd - 299));
    EXPECT_EQ(screen->footer->state(), TugloadComponent::Refreshing);
    // The two steps bracket 0.2 s: nothing at 0.19, one load at 0.21. Until then the footer is
    // already refreshing although the screen has not been asked for anything.
    driver->advance(0.19);
    EXPECT_EQ(screen->loads, 0);
    driver->advance(0.02);
    EXPECT_EQ(screen->loads, 1);
}

TEST_F(LoadMoreFooterTest, AFlingPastTheThresholdWaitsForTheNextDrag) {
    auto screen = open(30);
    screen->footer->setNormalRefreshOffY(300);
    screen->table->setContentOffset({0, kEnd - 100});  // no finger on the screen
    EXPECT_EQ(screen->footer->state(), TugloadComponent::Idle);
    // Offset 553 was already past the threshold of 353, so crossing it is not what starts a load.
    // Any drag that finds the content beyond it does.
    ASSERT_TRUE(dragTo(screen, kEnd - 90));
    EXPECT_TRUE(screen->footer->isRefreshing());
    // Back to the threshold, so the rest of the page stays ahead of the finger.
    EXPECT_DOUBLE_EQ(screen->table->contentOffset().y, kEnd - 300);
}

TEST_F(LoadMoreFooterTest, AFlickThatCoastsPastTheThresholdStartsNothingUntilTheNextDrag) {
    auto screen = open(30);
    screen->footer->setNormalRefreshOffY(300);
    screen->table->setContentOffset({0, kEnd - 400});
    // The finger stops 350 points before the end; the content coasts on to 150 before it.
    ASSERT_TRUE(driver->fling(screen->table, {0, -50}, {0, 200}));
    // From 253 the finger moves the content to 303, still short of the threshold at 353, and the
    // coasting carries it to 503. The wait lets the coasting finish, so the checks see the resting
    // offset and not one on the way.
    driver->advance(0.6);
    EXPECT_DOUBLE_EQ(screen->table->contentOffset().y, kEnd - 150);
    EXPECT_EQ(screen->footer->state(), TugloadComponent::Idle);
    EXPECT_EQ(screen->loads, 0);
    ASSERT_TRUE(dragTo(screen, kEnd - 140));
    driver->advance(0.3);
    EXPECT_EQ(screen->loads, 1);
}

// A start from beyond the end goes back to 653 and not to the threshold at 353, unlike the starts
// before the end.
TEST_F(LoadMoreFooterTest, StartingPastTheEndInEarlyModeSettlesAtTheEnd) {
    auto screen = open(30);
    screen->footer->setNormalRefreshOffY(300);
    screen->table->setContentOffset({0, kEnd + 10});
    ASSERT_TRUE(dragTo(screen, kEnd + 11));
    EXPECT_TRUE(screen->footer->isRefreshing());
    EXPECT_DOUBLE_EQ(screen->table->contentOffset().y, kEnd);
}

// The comparison with the footer's height is strict: 34 points past the end leave it idle and 35
// load. The early distance of 300 is set as well, to show that it has no effect while the network
// is unreachable.
TEST_F(LoadMoreFooterTest, UnreachableNeedsAPullPastTheEndByTheFooterHeightAndARelease) {
    shell->status = 0;
    auto screen = open(30);
    screen->footer->setNormalRefreshOffY(300);

    // 34 points past the end is not beyond the footer's height.
    ASSERT_TRUE(driver->scrollToBottom(screen->table, 34));
    EXPECT_EQ(screen->footer->state(), TugloadComponent::Idle);
    EXPECT_EQ(screen->footer->stateLabel()->text(), "上拉加载");

    // The arrow turns while the finger holds the content 35 points past the end.
    std::string whileHeld;
    // Catches the label at the moment the finger lifts. Once the pull returns the footer is
    // already refreshing and its label has changed, so the text can't be read afterwards.
    screen->table->addObserver(this, [&](kit::ScrollView& s, kit::ScrollView::Change c) {
        if (c == kit::ScrollView::Change::Dragging && !s.isDragging()) whileHeld = screen->footer->stateLabel()->text();
    });
    ASSERT_TRUE(driver->scrollToBottom(screen->table, 35));
    // The observer holds references to this test's locals, so it has to go before they do.
    screen->table->removeObserver(this);
    EXPECT_EQ(whileHeld, "松开加载");
    EXPECT_EQ(screen->footer->state(), TugloadComponent::Refreshing);
    // The whole footer in view over 0.5 s, then the screen loads.
    EXPECT_DOUBLE_EQ(screen->table->contentOffset().y, kEnd + 34);
    // This way in takes 0.5 s, against 0.2 s for an early load: nothing at 0.49, one load at 0.51.
    driver->advance(0.49);
    EXPECT_EQ(screen->loads, 0);
    driver->advance(0.02);
    EXPECT_EQ(screen->loads, 1);
}

TEST_F(LoadMoreFooterTest, EndRefreshingReturnsToIdleAfterATenthAndGivesTheInsetBack) {
    auto screen = open(30);
    screen->footer->setNormalRefreshOffY(100);
    ASSERT_TRUE(dragTo(screen, kEnd - 50));
    driver->advance(0.3);
    ASSERT_EQ(screen->loads, 1);
    screen->footer->endRefreshing();
    // Ending a refresh takes effect after 0.1 s. At 0.09 both the state and the inset are still
    // those of loading; at 0.11 both are back.
    driver->advance(0.09);
    EXPECT_EQ(screen->footer->state(), TugloadComponent::Refreshing);
    EXPECT_DOUBLE_EQ(screen->table->contentInset().bottom, 34);
    driver->advance(0.02);
    EXPECT_EQ(screen->footer->state(), TugloadComponent::Idle);
    EXPECT_DOUBLE_EQ(screen->table->contentInset().bottom, 0);  // at once in early mode
    EXPECT_EQ(screen->footer->stateLabel()->text(), "上拉加载");

    // The next page arrives and a later drag loads again.
    screen->rows = 60;
    screen->table->reloadData();
    // With 60 rows the end moves to 2640 - 667 = 1973. The drag goes to 1923, past the threshold
    // at 1873, so it proves that the footer measures from the new content size.
    ASSERT_TRUE(dragTo(screen, 60 * 44 - 667 - 50));
    driver->advance(0.3);
    EXPECT_EQ(screen->loads, 2);
}

TEST_F(LoadMoreFooterTest, NoMoreDataStopsLoadingUntilResetOrEnd) {
    auto screen = open(30);
    screen->footer->setNormalRefreshOffY(300);
    screen->footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(screen->footer->state(), TugloadComponent::NoMoreData);
    EXPECT_EQ(screen->footer->stateLabel()->text(), "暂时没有更多数据啦...");
    // Tries both ways to start a load: a drag well past the early threshold, then a pull 80 points
    // past the end and a release. Neither may get through, nor change the state.
    ASSERT_TRUE(dragTo(screen, kEnd - 10));
    ASSERT_TRUE(driver->scrollToBottom(screen->table, 80));
    driver->advance(1);
    EXPECT_EQ(screen->loads, 0);
    EXPECT_EQ(screen->footer->state(), TugloadComponent::NoMoreData);
    // The label spans the footer, centred.
    screen->footer->layoutIfNeeded();
    EXPECT_EQ(screen->footer->stateLabel()->frame(), (kit::Rect{0, 0, 375, 34}));

    screen->footer->resetNoMoreData();
    EXPECT_EQ(screen->footer->state(), TugloadComponent::Idle);
    // The label's frame depends on the state but is worked out in layout, so it is forced before
    // reading. Back in idle the label starts 25 points left of the middle, at 162.5, instead of
    // filling the width.
    screen->footer->layoutIfNeeded();
    EXPECT_EQ(screen->footer->stateLabel()->frame().x, 375 / 2.0 - 25);
    ASSERT_TRUE(dragTo(screen, kEnd - 20));
    EXPECT_TRUE(screen->footer->isRefreshing());
}

TEST_F(LoadMoreFooterTest, APageOfFourteenRowsOrFewerEndsPaging) {
    struct Case {
        std::size_t rows;
        int state;
    };
    const Case cases[] = {{0, TugloadComponent::NoMoreData},
                          {14, TugloadComponent::NoMoreData},
                          {15, TugloadComponent::Idle},
                          {16, TugloadComponent::Idle}};
    // One footer serves all the cases, so their order matters: 15 rows come right after 14 and
    // must bring the state back from NoMoreData to Idle, not merely leave it alone.
    auto screen = open(30);
    for (const Case& c : cases) {
        // A full page after a last one (a pull-down) makes loading possible again.
        screen->footer->endRefreshingForPage(c.rows);
        EXPECT_EQ(screen->footer->state(), c.state) << c.rows << " rows";
    }
}

TEST_F(LoadMoreFooterTest, ReloadWithoutRowsHidesTheFooterAndScrollingDoesNothing) {
    shell->status = 0;
    auto screen = open(0);
    EXPECT_TRUE(screen->footer->hidden);
    // Far enough to count as a pull if the footer were active, and the network is unreachable, so
    // the pull path is the one tried. A hidden footer must ignore it.
    ASSERT_TRUE(driver->drag(screen->table, {0, -200}, 2));
    driver->advance(1);
    EXPECT_EQ(screen->loads, 0);
    EXPECT_EQ(screen->footer->state(), TugloadComponent::Idle);

    screen->rows = 3;
    screen->table->reloadData();
    EXPECT_FALSE(screen->footer->hidden);
    // Hiding is decided on reload from the row count. With the automatic part turned off, the same
    // empty reload leaves the footer showing.
    screen->footer->setAutomaticallyHidden(false);
    screen->rows = 0;
    screen->table->reloadData();
    EXPECT_FALSE(screen->footer->hidden);
}

TEST_F(LoadMoreFooterTest, ShortContentPutsTheFooterAtTheBottomAndWidensTheInsetByTheShortfall) {
    shell->status = 0;
    auto screen = open(5);  // 220 points of rows on a 667-point screen
    EXPECT_DOUBLE_EQ(screen->footer->frame().y, 667);
    EXPECT_DOUBLE_EQ(screen->footer->frame().height, 34);
    ASSERT_TRUE(driver->drag(screen->table, {0, -100}, 2));  // 50 points up, past the footer's height
    EXPECT_TRUE(screen->footer->isRefreshing());
    // The inset has to make up the 447 points the rows fall short as well as the footer: 34 + 447
    // = 481. The furthest offset is then 220 + 481 - 667 = 34, which shows exactly the footer.
    EXPECT_DOUBLE_EQ(screen->table->contentInset().bottom, 34 + (667 - 220));
    EXPECT_DOUBLE_EQ(screen->table->contentOffset().y, 34);
}

TEST_F(LoadMoreFooterTest, FooterSitsRightUnderTheContentAndFollowsItsSize) {
    auto screen = open(30);
    EXPECT_DOUBLE_EQ(screen->footer->frame().y, 30 * 44);
    EXPECT_DOUBLE_EQ(screen->footer->frame().width, 375);
    screen->rows = 40;
    screen->table->reloadData();
    EXPECT_DOUBLE_EQ(screen->footer->frame().y, 40 * 44);
    // The ignored inset pushes the footer down by its own amount. It is checked after the next
    // reload: 41 * 44 + 10 = 1814.
    screen->footer->setIgnoredScrollViewContentInsetBottom(10);
    screen->rows = 41;
    screen->table->reloadData();
    EXPECT_DOUBLE_EQ(screen->footer->frame().y, 41 * 44 + 10);
}

// Gives an empty name when the view has no image, so a missing frame fails the comparison instead
// of crashing the test.
std::string frameName(const std::shared_ptr<kit::ImageView>& view) {
    return view->image ? view->image->name() : std::string();
}

TEST_F(LoadMoreFooterTest, TheFrameFooterFollowsThePullThenLoopsItsLoadingFramesUntilNoMoreData) {
    shell->status = 0;
    auto screen = open(30);
    int loads = 0;
    auto footer = TugloadFooter::footerWithRefreshingBlock<TugloadFrameBackFooter>([&] { ++loads; });
    screen->table->setRefreshFooter(footer);
    driver->settle();
    auto frames = footer->gifView();

    // Idle, the frame follows how far past the end the content is held.
    footer->setPullingPercent(0);
    EXPECT_EQ(frameName(frames), "dropdown_anim__0001");
    footer->setPullingPercent(0.5);
    EXPECT_EQ(frameName(frames), "dropdown_anim__00031");
    footer->setPullingPercent(1.4);
    EXPECT_EQ(frameName(frames), "dropdown_anim__00060");
    EXPECT_FALSE(frames->isAnimating());

    // A pull past its height and a release: the three loading frames loop, 0.1 s each.
    ASSERT_TRUE(driver->scrollToBottom(screen->table, footer->frame().height + 1));
    EXPECT_EQ(footer->state(), TugloadComponent::Refreshing);
    EXPECT_TRUE(frames->isAnimating());
    // Asserted, not just expected, because the next line indexes the third image. Three images at
    // 0.1 s each give the duration of 0.3.
    ASSERT_EQ(frames->animationImages.size(), 3u);
    EXPECT_EQ(frames->animationImages[2]->name(), "dropdown_loading_03");
    EXPECT_DOUBLE_EQ(frames->animationDuration, 0.3);
    driver->advance(0.6);
    EXPECT_EQ(loads, 1);

    // With nothing more to load only the text shows.
    footer->endRefreshingWithNoMoreData();
    // Ending is delayed, so the look for no more data is read after a wait.
    driver->advance(0.5);
    EXPECT_TRUE(frames->hidden);
    EXPECT_EQ(footer->stateLabel()->text(), "暂时没有更多数据啦...");
}

TEST_F(LoadMoreFooterTest, TheLogoFooterShowsEachStatesTextSwitchAndSpinner) {
    auto screen = open(30);
    int loads = 0;
    auto footer = TugloadFooter::footerWithRefreshingBlock<TugloadCustomBackFooter>([&] { ++loads; });
    screen->table->setRefreshFooter(footer);
    driver->settle();
    const auto& parts = footer->parts();
    EXPECT_EQ(footer->frame().height, 50);
    EXPECT_EQ(parts.logo->center().y, 50 + parts.logo->frame().height / 2) << "the logo hangs below the footer";
    EXPECT_EQ(parts.loading->center(), (kit::Point{375 - 30, 25}));

    struct Case {
        int state;
        const char* text;
        bool on, spinning;
    };
    // States are set directly, without a pull. Idle comes last so that the switch and spinner are
    // seen going off again and the real pull below starts from rest.
    const Case cases[] = {{TugloadComponent::Pulling, "赶紧放开我吧(开关是打酱油滴)", true, false},
                          {TugloadComponent::Refreshing, "加载数据中(开关是打酱油滴)", true, true},
                          {TugloadComponent::NoMoreData, "木有数据了(开关是打酱油滴)", false, false},
                          {TugloadComponent::Idle, "赶紧上拉吖(开关是打酱油滴)", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        footer->setState(c.state);
        EXPECT_EQ(parts.label->text(), c.text);
        EXPECT_EQ(parts.toggle->isOn(), c.on);
        EXPECT_EQ(parts.loading->isAnimating(), c.spinning);
    }

    // A real pull past the end and a release loads, with the loading look.
    driver->advance(0.6);
    // The loop put the footer into Refreshing, which may have run the block. After the wait the
    // count is taken as the base, so the check below measures the pull alone.
    const int before = loads;
    ASSERT_TRUE(driver->scrollToBottom(screen->table, footer->frame().height + 1));
    EXPECT_EQ(footer->state(), TugloadComponent::Refreshing);
    EXPECT_EQ(parts.label->text(), "加载数据中(开关是打酱油滴)");
    EXPECT_TRUE(parts.loading->isAnimating());
    driver->advance(0.6);
    EXPECT_EQ(loads, before + 1);
    footer->endRefreshingWithNoMoreData();
    driver->advance(0.5);
    EXPECT_EQ(parts.label->text(), "木有数据了(开关是打酱油滴)");
    EXPECT_FALSE(parts.loading->isAnimating());
}

TEST_F(LoadMoreFooterTest, ArrowAndSpinnerFollowTheState) {
    auto screen = open(30);
    auto& footer = *screen->footer;
    auto arrow = footer.arrowView();
    auto spinner = footer.loadingView();
    EXPECT_FALSE(arrow->hidden);
    // The first matrix entry is the cosine of the angle, -1 for half a turn. It is compared with a
    // small tolerance since the rotation is computed in floating point.
    EXPECT_NEAR(arrow->transform().a, -1, 1e-6);  // turned half a turn while idle
    EXPECT_TRUE(spinner->hidden);

    footer.setState(TugloadComponent::Pulling);
    EXPECT_EQ(arrow->transform(), kit::AffineTransform::identity());
    footer.beginRefreshing();
    EXPECT_TRUE(arrow->hidden);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->hidden);
    // The spinner is placed in layout, at the arrow's frame, so that one takes the other's place
    // without a jump.
    footer.layoutIfNeeded();
    EXPECT_EQ(spinner->frame(), arrow->frame());

    footer.endRefreshing();
    // Two steps follow each other: the state is idle after 0.1 s, while the arrow waits until the
    // spinner has faded, within another 0.25 s. The spinner's alpha must be back at 1 by then, or
    // it would be invisible in the next load.
    driver->advance(0.1);
    EXPECT_EQ(footer.state(), TugloadComponent::Idle);
    EXPECT_TRUE(arrow->hidden);  // shows again once the spinner has faded
    driver->advance(0.25);
    EXPECT_FALSE(arrow->hidden);
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_DOUBLE_EQ(spinner->alpha, 1);

    footer.endRefreshingWithNoMoreData();
    EXPECT_TRUE(arrow->hidden);
    EXPECT_FALSE(spinner->isAnimating());
}

TEST_F(LoadMoreFooterTest, BeginRefreshingOutsideAWindowWaitsForTheFirstLayoutInOne) {
    auto screen = open(30);
    auto table = std::make_shared<kit::TableView>(kit::Rect{0, 0, 375, 667});
    table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(screen));
    auto footer = TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(screen, &RefreshListScreen::loadMore);
    table->setRefreshFooter(footer);
    table->reloadData();
    // The table has no window yet, so the request is only remembered as WillRefresh. That state
    // counts as refreshing but has no title, hence the empty label. Adding the table to the screen
    // and settling turns it into a real refresh, which loads once.
    footer->beginRefreshing();
    EXPECT_EQ(footer->state(), TugloadComponent::WillRefresh);
    EXPECT_TRUE(footer->isRefreshing());
    EXPECT_EQ(footer->stateLabel()->text(), "");
    screen->view()->addSubview(table);
    driver->settle();
    EXPECT_EQ(footer->state(), TugloadComponent::Refreshing);
    driver->advance(0.6);
    EXPECT_EQ(screen->loads, 1);
}

TEST_F(LoadMoreFooterTest, BlockRunsBeforeTheTargetAndAGoneTargetIsSkipped) {
    auto screen = open(30);
    std::string order;
    auto footer = TugloadFooter::footerWithRefreshingBlock<TugloadBackNormalFooter>([&] { order += "block "; });
    {
        // The inner scope drops the test's only reference to the target before the refresh starts.
        // The footer must then skip the target and still run the block, once.
        auto gone = std::make_shared<RefreshListScreen>();
        footer->setRefreshingTarget(gone, &RefreshListScreen::loadMore);
    }
    screen->table->setRefreshFooter(footer);
    footer->beginRefreshing();
    driver->advance(0.6);
    EXPECT_EQ(order, "block ");
    EXPECT_EQ(screen->loads, 0);
}

// Under a table the state changes at once. Under a collection view it is still idle right after
// the call and changes 0.1 s later, so code that reads the state straight away sees different
// results for the two.
TEST_F(LoadMoreFooterTest, NoticeNoMoreDataWaitsATenthUnderACollectionView) {
    auto screen = open(30);
    screen->footer->noticeNoMoreData();
    EXPECT_EQ(screen->footer->state(), TugloadComponent::NoMoreData);

    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    auto collection = std::make_shared<kit::CollectionView>(kit::Rect{0, 0, 375, 667}, layout);
    auto footer = TugloadComponent::create<TugloadBackNormalFooter>();
    collection->setRefreshFooter(footer);
    footer->noticeNoMoreData();
    EXPECT_EQ(footer->state(), TugloadComponent::Idle);
    driver->advance(0.1);
    EXPECT_EQ(footer->state(), TugloadComponent::NoMoreData);
}

TEST_F(LoadMoreFooterTest, TitlesCanBeChangedAndNoTextIsIgnored) {
    auto screen = open(30);
    screen->footer->setTitle("点击加载更多", TugloadComponent::Idle);
    EXPECT_EQ(screen->footer->stateLabel()->text(), "点击加载更多");
    // An absent title leaves the stored one in place; it neither clears it nor brings back the
    // default text.
    screen->footer->setTitle(std::nullopt, TugloadComponent::Idle);
    EXPECT_EQ(screen->footer->titleForState(TugloadComponent::Idle), "点击加载更多");
}

}  // namespace
}  // namespace client::refreshtest
