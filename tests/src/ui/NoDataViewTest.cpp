/*
 * Checks the view a list shows when it is empty or could not load: its message, picture, refresh
 * label and follow button. One test drives it through a small list screen in a navigation
 * controller, tapping as a user would; the others build the view over a plain 375 by 667 host and
 * compare frames. The view starts with no refresh label, and clickToRefresh makes one that later
 * calls reuse, so the order of calls decides whether freshLabel may be used. The show calls also
 * refit the picture block, so frames differ before and after them.
 */
#include <memory>

#include <gtest/gtest.h>

#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/NoDataView.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

using kit::testing::Driver;
using kit::testing::Query;

// A list screen using the empty-state view the way the list screens do:
// made on first need, failed state with a tap that reloads, empty state.
class ListScreen : public BaseViewController {
public:
    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        setTitle("我的收藏");
    }
    void showEmptyState(int type) {
        // The view is made once and kept, so later calls only change its text and labels. Starting
        // at 64 and 603 high, it reaches down to 667.
        if (!noData) noData = NoDataView::initWithFrame({0, 64, 375, 603}, view(), "暂时还没有收藏的文章");
        if (type == 0) {
            noData->setTextString("暂时还没有收藏的文章");
            noData->showNodataView();
            // The label is null until a failure has been shown. After one it stays among the
            // subviews, so the empty state has to hide it.
            if (noData->freshLabel) noData->freshLabel->hidden = true;
        } else {
            noData->setTextString("当前网络不可用，请检查");
            noData->clickToRefresh();
            // An earlier empty state may have hidden the label, and the same label is used again,
            // so it is shown explicitly.
            noData->freshLabel->hidden = false;
            // One recognizer serves every failure. Adding another each time would make a single
            // tap count several reloads.
            if (!reloadTap) {
                reloadTap = std::make_shared<kit::TapGestureRecognizer>();
                // The screen owns the recognizer, so a strong pointer in its handler would keep
                // the screen alive in a cycle. shared_from_this also needs the screen to be held
                // by a shared_ptr, as the test does.
                std::weak_ptr<ListScreen> weak = std::static_pointer_cast<ListScreen>(shared_from_this());
                reloadTap->addTarget(this, [weak](kit::GestureRecognizer&) {
                    if (auto self = weak.lock()) ++self->reloads;
                });
                noData->addGestureRecognizer(reloadTap);
            }
        }
        noData->hidden = false;
    }
    std::shared_ptr<NoDataView> noData;
    std::shared_ptr<kit::TapGestureRecognizer> reloadTap;
    int reloads = 0;
};

class NoDataViewTest : public testsupport::UiTest {};

TEST_F(NoDataViewTest, FailedListOffersATapToReloadAndTheEmptyStateDoesNot) {
    auto list = std::make_shared<ListScreen>();
    auto nav = std::make_shared<kit::NavigationController>(list);
    Driver driver(nav);

    list->showEmptyState(3);
    driver.settle();
    EXPECT_TRUE(driver.sees("当前网络不可用，请检查")) << driver.tree();
    auto refresh = driver.find<kit::Label>(Query::text("点击刷新"));
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->textColor, kit::Color::rgb(255, 130, 0));
    EXPECT_EQ(list->noData->imageView->image->name(), "co_no_data");
    EXPECT_TRUE(list->noData->clipsToBounds());

    // The recognizer sits on the whole view, not on the label, so this also checks that a tap on
    // the label reaches its parent.
    ASSERT_TRUE(driver.tap("点击刷新")) << driver.lastError();
    EXPECT_EQ(list->reloads, 1);

    list->showEmptyState(0);
    driver.settle();
    EXPECT_TRUE(driver.sees("暂时还没有收藏的文章"));
    EXPECT_FALSE(driver.sees("点击刷新"));
    // Hidden but still in the tree, and just one of it: the empty state does not remove the label.
    EXPECT_EQ(driver.findAll(Query::text("点击刷新").includingHidden()).size(), 1u);
}

TEST_F(NoDataViewTest, MainLabelIsTallerWithoutASecondText) {
    auto host = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    auto plain = NoDataView::initWithFrame({0, 0, 375, 603}, host, "暂时还没有数据噢～");
    auto twoTexts = NoDataView::initWithFrame({0, 0, 375, 603}, host, "您还没有关注车型哟", "点击下面的按钮去选择车型吧");
    EXPECT_EQ(plain->textLabel->frame().height, 40);
    EXPECT_EQ(twoTexts->textLabel->frame(), kit::Rect(0, 222, 375, 20));
    for (auto& v : {plain, twoTexts}) v->showNodataView();
    // The show call moves the text up to 185, which is 22 below the 163-high picture. The second
    // text follows the 20-high first one at 205, so both versions end at 225.
    EXPECT_EQ(plain->textLabel->frame(), kit::Rect(0, 185, 375, 40));
    EXPECT_EQ(twoTexts->textLabel->frame(), kit::Rect(0, 185, 375, 20));
    auto detail = std::dynamic_pointer_cast<kit::Label>(twoTexts->backView->subviews().back());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->text(), "点击下面的按钮去选择车型吧");
    EXPECT_EQ(detail->frame(), kit::Rect(0, 205, 375, 20));
    EXPECT_EQ(plain->superview(), host);
    EXPECT_FALSE(plain->hidden);
}

TEST_F(NoDataViewTest, BlockIsCentredOnTheViewsCentreAsItsSuperviewSeesIt) {
    auto host = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    for (auto [y, blockCentreY] : {std::pair{0.0, 251.5}, std::pair{64.0, 315.5}}) {
        SCOPED_TRACE(y);
        auto v = NoDataView::initWithFrame({0, y, 375, 603}, host, "暂时还没有数据噢～");
        // The expected centre is the middle of the view's frame in the host, less 50. At y 64 that
        // is 64 + 301.5 - 50 = 315.5, so the block shifts inside the view as the view's own origin
        // moves.
        EXPECT_EQ(v->backView->center(), (kit::Point{187.5, blockCentreY}));
        EXPECT_EQ(v->backView->frame().height, 272);
    }
}

TEST_F(NoDataViewTest, EmptyAndFailedLookTheSame) {
    auto host = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    auto a = NoDataView::initWithFrame({0, 0, 375, 603}, host, "x");
    auto b = NoDataView::initWithFrame({0, 0, 375, 603}, host, "x");
    // Both start hidden, so the check on b proves that showNoNetworkView itself brings the view
    // back.
    a->hidden = b->hidden = true;
    a->showNodataView();
    b->showNoNetworkView();
    EXPECT_FALSE(b->hidden);
    EXPECT_EQ(a->imageView->image->name(), b->imageView->image->name());
    EXPECT_EQ(a->imageView->frame(), kit::Rect(78, 0, 219, 163));
    EXPECT_EQ(a->imageView->frame(), b->imageView->frame());
    EXPECT_EQ(a->backView->frame(), b->backView->frame());
    EXPECT_EQ(a->backView->frame().height, 225);
    EXPECT_EQ(b->freshLabel, nullptr);
}

TEST_F(NoDataViewTest, RefreshLabelAndFollowButtonAreMadeOnce) {
    auto host = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    auto v = NoDataView::initWithFrame({0, 64, 375, 603}, host, "当前网络不可用，请检查");
    v->clickToRefresh();
    const kit::Rect first = v->freshLabel->frame();
    // Centred across the view: (375 - 81) / 2 = 147.
    EXPECT_EQ(first, kit::Rect(147, v->backView->frame().maxY() + 18, 81, 27));
    v->clickToRefresh();
    EXPECT_EQ(v->freshLabel->frame(), first);
    v->setOriginY(10);  // block at 10, picture 163 + 72 high, the label 10 below it
    // Moving the block also gives the label a new size, so its x changes too: (375 - 100) / 2 =
    // 137.5. Its y is 10 + 163 + 72 + 10 = 255.
    EXPECT_EQ(v->freshLabel->frame(), kit::Rect(137.5, 255, 100, 30));
    v->showFocusBtn();
    v->showFocusBtn();
    int refreshLabels = 0;
    int followButtons = 0;
    for (auto& s : v->subviews()) {
        // Each comparison adds 1 for a match and 0 otherwise, so a second label or button would
        // show up as a count of 2.
        refreshLabels += s->visibleText() == "点击刷新";
        followButtons += s->visibleText() == "去关注";
    }
    EXPECT_EQ(refreshLabels, 1);
    EXPECT_EQ(followButtons, 1);
    EXPECT_EQ(v->imageView->image->name(), "di_plate_go_foucs");
    EXPECT_EQ(v->imageView->frame(), kit::Rect(141, 0, 93, 77));
    // The block shrinks to the smaller picture: 77 + 22 + 40 = 139, the same sum that gives 225
    // with the 163-high one.
    EXPECT_EQ(v->backView->frame().height, 139);
    EXPECT_EQ(v->focusBtn->center().x, 187.5);
    EXPECT_EQ(v->focusBtn->frame().y, v->backView->frame().maxY() + 18);
}

TEST_F(NoDataViewTest, MovingTheBlockBeforeAnyFailureMakesNoRefreshLabel) {
    auto host = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    auto v = NoDataView::initWithFrame({0, 0, 375, 603}, host);
    v->setOriginY(40);
    // No show call has refitted the block, so it keeps its initial height of 272 and only its y
    // changes.
    EXPECT_EQ(v->backView->frame(), kit::Rect(0, 40, 375, 272));
    EXPECT_EQ(v->freshLabel, nullptr);
    EXPECT_EQ(v->subviews().size(), 1u);
}

}  // namespace
}  // namespace client
