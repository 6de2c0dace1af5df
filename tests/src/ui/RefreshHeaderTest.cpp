/*
 * Drives the pull-to-refresh headers with simulated fingers and a test clock, on a table, a
 * collection view and a plain scroll view. Most list tests call open(), which boots a fresh screen
 * and driver, then pull or call beginRefreshing, advance the clock past the action's delay and
 * call endRefreshing. The timeline tests build their own screen and driver instead, because that
 * icon sits beside the scroll view and moves by its own transform. What shows only while the
 * finger is down or lifting is caught by a scroll observer, since a drag call returns after the
 * release.
 */
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "src/ui/TimeLineRefreshHeader.h"
#include "src/ui/TugloadLogoHeader.h"
#include "tests/src/ui/RefreshListFixture.h"

namespace client::refreshtest {
namespace {

using RefreshHeaderTest = RefreshListTest;

// Gives an empty string for a view without an image, so a missing frame shows up as a failed
// comparison and not as a null dereference.
std::string imageName(const std::shared_ptr<kit::ImageView>& view) {
    return view->image ? view->image->name() : std::string();
}

TEST_F(RefreshHeaderTest, APullJustPastTheHeightArmsItAndTheReleaseRefreshes) {
    auto screen = open(30);
    auto& header = *screen->header;
    // The header lies above the content, at minus its own height, so it is out of sight until the
    // content is pulled down.
    EXPECT_EQ(header.frame(), (kit::Rect{0, -44, 375, 44}));
    EXPECT_EQ(header.stateLabel()->text(), "下拉刷新");
    EXPECT_EQ(header.lastUpdatedTimeLabel()->text(), "最后更新:无记录");

    // Exactly the header's height does not arm it.
    ASSERT_TRUE(driver->pullDown(screen->table, 44));
    EXPECT_EQ(header.state(), TugloadComponent::Idle);
    EXPECT_DOUBLE_EQ(screen->table->contentOffset().y, 0);

    // The armed text lasts only until the release turns it into the refreshing text, so it is read
    // at the moment dragging ends. After pullDown returns it is already gone.
    std::string atLift;
    screen->table->addObserver(this, [&](kit::ScrollView& s, kit::ScrollView::Change c) {
        if (c == kit::ScrollView::Change::Dragging && !s.isDragging()) atLift = header.stateLabel()->text();
    });
    // Half a point beyond the 44-point height is enough, which together with the pull above pins
    // the limit as strictly greater than.
    ASSERT_TRUE(driver->pullDown(screen->table, 44.5));
    screen->table->removeObserver(this);
    EXPECT_EQ(atLift, "松开立即刷新");
    EXPECT_EQ(header.state(), TugloadComponent::Refreshing);
    EXPECT_EQ(header.stateLabel()->text(), "正在刷新中...");
    // Held open above the content.
    EXPECT_DOUBLE_EQ(screen->table->contentInset().top, 44);
    EXPECT_DOUBLE_EQ(screen->table->contentOffset().y, -44);
    // The action does not run with the state change but about half a second later: nothing at 0.49
    // s, one call at 0.51 s.
    driver->advance(0.49);
    EXPECT_EQ(screen->drops, 0);
    driver->advance(0.02);
    EXPECT_EQ(screen->drops, 1);

    header.endRefreshing();
    EXPECT_EQ(header.state(), TugloadComponent::Idle);
    EXPECT_DOUBLE_EQ(screen->table->contentInset().top, 0);
    EXPECT_DOUBLE_EQ(screen->table->contentOffset().y, 0);
    // The label shows hours and minutes only, so formatting the test clock right after the end
    // gives the same text.
    std::string now = kit::DateFormat::format(kit::Clock::now(), "HH:mm");
    EXPECT_EQ(header.lastUpdatedTimeLabel()->text(), "最后更新: 今天 " + now);
    // Stored and written out under the list's own key.
    kit::UserDefaults::standard().reload();
    // The key is a fixed prefix followed by the list key, here "test" from the fixture. The bare
    // prefix must stay unset, or lists would share one time.
    EXPECT_TRUE(kit::UserDefaults::standard().get("TugloadHeaderLastUpdatedTimeKeytest").isDate());
    EXPECT_TRUE(kit::UserDefaults::standard().get("TugloadHeaderLastUpdatedTimeKey").isNull());
}

// Under a collection view the header waits a tenth of a second before it
// closes (the collection settles its items first); under a table it closes at once.
TEST_F(RefreshHeaderTest, UnderACollectionViewTheHeaderClosesATenthOfASecondLater) {
    auto screen = open(30);
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    auto grid = std::make_shared<kit::CollectionView>(screen->view()->bounds(), layout);
    screen->view()->addSubview(grid);
    int drops = 0;
    // This header belongs to the grid and has its own key. The screen's table keeps its own
    // header, which is used for the comparison at the end.
    auto header = TugloadHeader::headerWithRefreshingBlock<TugloadFrameHeader>([&] { ++drops; }, "grid");
    grid->setRefreshHeader(header);
    driver->settle();
    header->beginRefreshing();
    driver->advance(1);
    ASSERT_EQ(header->state(), TugloadComponent::Refreshing);
    header->endRefreshing();
    // The two steps bracket the delay: still refreshing at 0.09 s, idle at 0.11 s.
    driver->advance(0.09);
    EXPECT_EQ(header->state(), TugloadComponent::Refreshing);
    driver->advance(0.02);
    EXPECT_EQ(header->state(), TugloadComponent::Idle);

    screen->header->beginRefreshing();
    driver->advance(1);
    // No time passes between this call and the check, so the table's header has to close within
    // the call itself.
    screen->header->endRefreshing();
    EXPECT_EQ(screen->header->state(), TugloadComponent::Idle);
}

TEST_F(RefreshHeaderTest, TheLogoHeaderFollowsThePullWithItsSwitchSpinnerAndColour) {
    auto screen = open(30);
    auto header = TugloadHeader::headerWithRefreshingBlock<TugloadLogoHeader>([] {}, "logo");
    // Takes the place of the frame header that the fixture put on the same table.
    screen->table->setRefreshHeader(header);
    driver->settle();
    const auto& parts = header->parts();
    EXPECT_EQ(header->frame().height, 50);
    EXPECT_EQ(parts.label->text(), "赶紧下拉吖(开关是打酱油滴)");
    EXPECT_EQ(parts.label->textColor, kit::Color::rgb(255, 128, 0));
    EXPECT_LT(parts.logo->frame().maxY(), 20) << "the logo shows above the header";

    // Sets the pull fraction directly, without a finger, to check that the colour follows it: the
    // label leaves its resting orange for 0.75, 0.25, 0.25 at half way.
    header->setPullingPercent(0.5);
    EXPECT_EQ(parts.label->textColor, (kit::Color{0.75, 0.25, 0.25, 1}));
    // 60 points is more than this header's height of 50, so the release starts a refresh.
    ASSERT_TRUE(driver->pullDown(screen->table, 60));
    EXPECT_EQ(header->state(), TugloadComponent::Refreshing);
    EXPECT_EQ(parts.label->text(), "加载数据中(开关是打酱油滴)");
    EXPECT_TRUE(parts.toggle->isOn());
    EXPECT_TRUE(parts.loading->isAnimating());
    header->endRefreshing();
    EXPECT_FALSE(parts.toggle->isOn());
    EXPECT_FALSE(parts.loading->isAnimating());
}

TEST_F(RefreshHeaderTest, EachListKeepsItsOwnLastRefreshTime) {
    auto news = open(30, "news");
    news->header->beginRefreshing();
    // Long enough to pass the half-second delay, so the action has run once before the refresh is
    // ended.
    driver->advance(0.6);
    ASSERT_EQ(news->drops, 1);
    news->header->endRefreshing();
    ASSERT_NE(news->header->lastUpdatedTimeLabel()->text(), "最后更新:无记录");

    // Moves the clock an hour on, so a time read back from storage can be told from one taken
    // anew.
    driver->advance(3600);
    auto posts = open(30, "posts");
    EXPECT_EQ(posts->header->lastUpdatedTimeLabel()->text(), "最后更新:无记录");
    EXPECT_FALSE(posts->header->lastUpdatedTime().has_value());

    // The same list opened again shows its time.
    auto newsAgain = open(30, "news");
    ASSERT_TRUE(newsAgain->header->lastUpdatedTime().has_value());
    // The stored time is exactly one hour old. This equality also relies on the two open() calls
    // in between not moving the clock, although they settle the driver.
    EXPECT_DOUBLE_EQ(newsAgain->header->lastUpdatedTime()->seconds, kit::Clock::now() - 3600);
}

TEST_F(RefreshHeaderTest, FramesFollowThePullWhileIdle) {
    struct Case {
        double pull;
        const char* frame;
    };
    // The names fit eighteen frames spread over 44 points. A pull of 22 gives index 9, the tenth
    // frame; 4.4 gives 1.8, cut to index 1, the second; 44 gives 18, held at the last frame. None
    // of the pulls exceeds 44, so the header stays idle.
    const Case cases[] = {{22, "fresh_up_10"}, {44, "fresh_up_18"}, {4.4, "fresh_up_2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pull);
        auto screen = open(30);
        std::string atLift;
        screen->table->addObserver(this, [&](kit::ScrollView& s, kit::ScrollView::Change ch) {
            if (ch == kit::ScrollView::Change::Dragging && !s.isDragging()) atLift = imageName(screen->header->gifView());
        });
        // Past the top edge the content follows the finger at half its distance, so the finger
        // travels twice the wanted pull: 88 points for an offset of -44.
        ASSERT_TRUE(driver->drag(screen->table, {0, 2 * c.pull}, 1));
        screen->table->removeObserver(this);
        EXPECT_EQ(atLift, c.frame);
        EXPECT_FALSE(screen->header->gifView()->isAnimating());
    }
}

TEST_F(RefreshHeaderTest, ArmedAndRefreshingLoopTheDownFrames) {
    auto screen = open(30);
    auto gif = screen->header->gifView();
    screen->header->beginRefreshing();
    EXPECT_TRUE(gif->isAnimating());
    ASSERT_EQ(gif->animationImages.size(), 18u);
    EXPECT_EQ(gif->animationImages.front()->name(), "fresh_down_1");
    EXPECT_EQ(gif->animationImages.back()->name(), "fresh_down_18");
    // Eighteen frames in 0.9 s are 0.05 s each.
    EXPECT_DOUBLE_EQ(gif->animationDuration, 0.9);
    // Frames end left of the centre, the text starts right of it.
    driver->settle();
    // The frame view ends at 172.5 and draws its image against that right edge, while the labels
    // start at 177.5, which leaves a gap of 5 points. The two labels share the 44-point height, 22
    // each.
    EXPECT_EQ(gif->frame(), (kit::Rect{0, 0, 375 / 2.0 - 15, 44}));
    EXPECT_EQ(gif->contentMode, kit::ContentMode::Right);
    EXPECT_EQ(screen->header->stateLabel()->frame(), (kit::Rect{375 / 2.0 - 10, 0, 375 / 2.0, 22}));
    EXPECT_EQ(screen->header->lastUpdatedTimeLabel()->frame(), (kit::Rect{375 / 2.0 - 10, 22, 375 / 2.0, 22}));
}

TEST_F(RefreshHeaderTest, TallerFramesMakeTheHeaderTaller) {
    auto screen = open(30);
    // At 60 points this image is taller than the 44-point header, which has to grow to hold it.
    auto tall = kit::Image::filled(kit::Color::red(), {40, 60});
    screen->header->setImages({tall, tall}, TugloadComponent::Pulling);
    EXPECT_DOUBLE_EQ(screen->header->frame().height, 60);
    screen->header->setImages({}, TugloadComponent::Idle);  // ignored
    driver->settle();
    // The empty list must not undo the growth, and the header must move up with its new height, or
    // its lower 16 points would cover the content.
    EXPECT_DOUBLE_EQ(screen->header->frame().y, -60);
}

TEST_F(RefreshHeaderTest, TimeTextByDay) {
    auto at = [](const char* text) { return *kit::DateFormat::parse(text, "yyyy-MM-dd HH:mm"); };
    // A fixed noon stands in for the present, so the result does not depend on when the test runs.
    double now = at("2026-06-15 12:00");
    struct Case {
        const char* stored;
        const char* shown;
    };
    // The calendar decides, not the hours passed. 23:59 the evening before is only about twelve
    // hours before noon, yet it gets a date and not the word for today. The year appears only when
    // it differs from the current one, as in the last row.
    const Case cases[] = {
        {"2026-06-15 08:05", "最后更新: 今天 08:05"},
        {"2026-06-14 23:59", "最后更新: 06-14 23:59"},
        {"2026-01-02 09:30", "最后更新: 01-02 09:30"},
        {"2025-12-31 23:59", "最后更新: 2025-12-31 23:59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TugloadStateHeader::defaultTimeText(kit::Date{at(c.stored)}, now), c.shown) << c.stored;
    }
    EXPECT_EQ(TugloadStateHeader::defaultTimeText(std::nullopt, now), "最后更新:无记录");
}

TEST_F(RefreshHeaderTest, ACustomTimeTextReplacesTheDefault) {
    auto screen = open(30);
    // The function gets an empty optional when the list has never been refreshed, so it must
    // handle that case. Setting it redraws the label at once, as the next check shows.
    screen->header->setLastUpdatedTimeText([](std::optional<kit::Date> d) -> std::optional<std::string> {
        return d ? "刚刚" : "从未刷新";
    });
    EXPECT_EQ(screen->header->lastUpdatedTimeLabel()->text(), "从未刷新");
    screen->header->beginRefreshing();
    // Ending straight after beginning, before the action's delay has passed, still records a time
    // and updates the label.
    screen->header->endRefreshing();
    EXPECT_EQ(screen->header->lastUpdatedTimeLabel()->text(), "刚刚");
}

// ---- The timeline icon ----

class TimelineScreen : public kit::ViewController {
public:
    std::shared_ptr<kit::ScrollView> scroll;
    std::shared_ptr<TimeLineRefreshHeader> header;
    int reloads = 0;
    void viewDidLoad() override {
        scroll = std::make_shared<kit::ScrollView>(view()->bounds());
        scroll->setContentSize({375, 2000});
        view()->addSubview(scroll);
        header = TimeLineRefreshHeader::refreshHeaderWithCenter({30, 40});
        // The header only watches this scroll view. It is added to the screen's view beside it, so
        // the scrolling content does not carry it along.
        header->setScrollView(scroll);
        // The screen owns the header and the header owns the block, so a strong pointer in the
        // block would form a cycle and keep the screen alive.
        std::weak_ptr<TimelineScreen> weak = std::static_pointer_cast<TimelineScreen>(shared_from_this());
        header->refreshingBlock = [weak] {
            if (auto self = weak.lock()) ++self->reloads;
        };
        view()->addSubview(header);
    }
};

// Compares each entry with a small tolerance, because rotations go through sine and cosine and
// seldom match to the last bit.
void expectTransform(const kit::AffineTransform& got, const kit::AffineTransform& want) {
    EXPECT_NEAR(got.a, want.a, 1e-9);
    EXPECT_NEAR(got.b, want.b, 1e-9);
    EXPECT_NEAR(got.c, want.c, 1e-9);
    EXPECT_NEAR(got.d, want.d, 1e-9);
    EXPECT_NEAR(got.tx, want.tx, 1e-9);
    EXPECT_NEAR(got.ty, want.ty, 1e-9);
}

TEST_F(RefreshHeaderTest, TimelineIconSlidesAtMostNinetyAndTurnsWithThePull) {
    auto screen = std::make_shared<TimelineScreen>();
    driver = std::make_unique<kit::testing::Driver>(screen);
    // viewDidLoad creates the header, so it may be dereferenced only after the driver has put the
    // screen up.
    auto& header = *screen->header;
    EXPECT_EQ(header.center(), (kit::Point{30, 40}));
    EXPECT_EQ(header.bounds().size(), header.imageView->bounds().size());

    kit::AffineTransform slid, turned;
    int stateWhileHeld = -1;
    screen->scroll->addObserver(this, [&](kit::ScrollView& s, kit::ScrollView::Change c) {
        // Records only while the finger is down; the offsets reported as the content springs back
        // would otherwise overwrite the values.
        if (c == kit::ScrollView::Change::ContentOffset && s.isDragging()) {
            slid = header.transform();
            turned = header.imageView->transform();
            stateWhileHeld = header.refreshState();
        }
    });
    ASSERT_TRUE(driver->drag(screen->scroll, {0, 240}, 1));  // to -120
    screen->scroll->removeObserver(this);
    // The slide stops at 90 although the content is at -120.
    expectTransform(slid, kit::AffineTransform::translation(0, 90));
    // The turn has no such limit and uses the full 120 points: -120 / 50 is -2.4 half turns, more
    // than one whole revolution.
    expectTransform(turned, kit::AffineTransform::rotation(-120.0 / 50 * M_PI));
    EXPECT_EQ(stateWhileHeld, TimeLineRefreshHeader::WillRefresh);

    // Released below -90: refreshing; the block runs after 0.3 s and the icon spins.
    EXPECT_EQ(header.refreshState(), TimeLineRefreshHeader::Refreshing);
    EXPECT_TRUE(header.isRefreshing);
    EXPECT_EQ(screen->reloads, 0);
    driver->advance(0.31);
    EXPECT_EQ(screen->reloads, 1);
    // The spin is an animation on the header's own layer, apart from the image view's transform
    // that turns with the pull. The assertion guards the dereference on the next line.
    ASSERT_NE(header.layer().animation("RotateAnimationKey"), nullptr);
    EXPECT_EQ(header.layer().animation("RotateAnimationKey")->keyPath, "transform.rotation.z");
    // Further pulls move nothing while refreshing.
    auto before = header.transform();
    // Without the hold during a refresh, this pull would set a slide of 30 points.
    ASSERT_TRUE(driver->drag(screen->scroll, {0, 60}, 1));
    expectTransform(header.transform(), before);

    header.endRefreshing();
    EXPECT_FALSE(header.isRefreshing);
    EXPECT_EQ(header.layer().animation("RotateAnimationKey"), nullptr);
    expectTransform(header.transform(), kit::AffineTransform::identity());
}

TEST_F(RefreshHeaderTest, TimelineShortPullOnlyMovesTheIcon) {
    auto screen = std::make_shared<TimelineScreen>();
    driver = std::make_unique<kit::testing::Driver>(screen);
    // 60 points stays short of the 90 that a refresh needs.
    ASSERT_TRUE(driver->pullDown(screen->scroll, 60));
    // Outlasts the 0.3 s delay, so a count of zero means that no refresh was started, not that one
    // is still waiting.
    driver->advance(1);
    EXPECT_EQ(screen->header->refreshState(), TimeLineRefreshHeader::Normal);
    EXPECT_EQ(screen->reloads, 0);
    expectTransform(screen->header->transform(), kit::AffineTransform::identity());  // back with the content

    screen->header->beginRefreshing();
    // Started from code, the icon goes to its lowest place at once, with no pull to bring it
    // there.
    expectTransform(screen->header->transform(), kit::AffineTransform::translation(0, 90));
    driver->advance(0.31);
    EXPECT_EQ(screen->reloads, 1);

    // Leaving its superview it stops watching.
    screen->header->endRefreshing();
    screen->header->removeFromSuperview();
    // The icon was put back to identity before it was removed, so any slide seen now could come
    // only from this offset: it would be 50 points if the header were still watching.
    screen->scroll->setContentOffset({0, -50});
    expectTransform(screen->header->transform(), kit::AffineTransform::identity());
}

}  // namespace
}  // namespace client::refreshtest
