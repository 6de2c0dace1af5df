/*
 * Builds the car tab's root screen and keeps its pager and segment in step. Choosing a segment
 * moves the pager by whole screen widths, and scrolling the pager feeds its offset back to the
 * segment as progress. initView runs before loadData because it creates the views and, through
 * buildBrandPage, attaches the brand index that loadData fills. Search, filter results and the
 * compare list are pushed through ScreenRouter, and nothing happens if there is no navigation
 * controller.
 */
#include "src/cars/CarViewController.h"

#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "src/cars/CarConditionView.h"
#include "src/session/CompareData.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

double CarViewController::screenWidth() { return kit::Screen::main().width; }
// On a 667-point screen this gives 667 - 64 - 49 = 554; the pager is placed at y 64 to match.
double CarViewController::pageHeight() { return kit::Screen::main().height - 64 - 49; }

void CarViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("");
    initView();
    loadData();
}

void CarViewController::initView() {
    const double w = screenWidth();
    auto self = std::dynamic_pointer_cast<CarViewController>(shared_from_this());

    searchButton = std::make_shared<kit::Button>(kit::Rect(w - 48, 20, 44, 44));
    searchButton->accessibilityIdentifier = "car_search";
    searchButton->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { searchAction(); });
    navigationView->addSubview(searchButton);
    auto searchIcon = std::make_shared<kit::ImageView>(kit::Rect(w - 37, 33, 20.5, 18));
    searchIcon->image = kit::Image::named("search_bar", {20.5, 18});
    // The icon lies over the button, so it gives up touches to let a tap on the picture reach the
    // button.
    searchIcon->userInteractionEnabled = false;
    navigationView->addSubview(searchIcon);
    std::weak_ptr<CarViewController> weak = self;
    back_Btn->hidden = true;

    segment = RovoSegment::lceSwitchCGRect({0, 20, 170, 44});
    // Replaces the x of 0 given above with a centred place. The y stays the same, as 20 + 44 / 2
    // is 42.
    segment->setCenter({w / 2, 42});
    segment->setTitleArray({"条件选车", "品牌选车"});
    segment->setSliderType(1);
    segment->setNormalColor(kit::Color::rgb(168, 168, 168));
    segment->setSelectedColor(kit::Color::rgb(255, 205, 52));
    segment->delegate = self;
    navigationView->addSubview(segment);

    rootScroll = std::make_shared<BaseScrollView>(kit::Rect(0, 64, w, pageHeight()));
    rootScroll->backgroundColor = kit::Color::rgb(245, 245, 245);
    rootScroll->pagingEnabled = true;
    rootScroll->showsHorizontalScrollIndicator = false;
    // Two screen widths of content with paging on give two pages: conditions at x 0 and brands at
    // x = w.
    rootScroll->setContentSize({2 * w, pageHeight()});
    rootScroll->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self));
    view()->addSubview(rootScroll);

    buildBrandPage();

    // The first page: the condition search, its results pushed on this stack.
    rootView = std::make_shared<kit::View>(kit::Rect(0, 0, w, pageHeight()));
    rootView->backgroundColor = kit::Color::rgb(245, 245, 245);
    rootScroll->addSubview(rootView);
    // The condition view is owned by this screen, so its handler holds the screen weakly to avoid
    // a cycle.
    conditionView = CarConditionView::make({0, 0, w, pageHeight()}, [weak](const kit::Value& data) {
        auto me = weak.lock();
        if (!me) return;
        if (auto nav = me->navigationController()) ScreenRouter::push(*nav, "carFilterResults", "筛选结果", data);
    });
    rootView->addSubview(conditionView);

    const double h = kit::Screen::main().height;
    // Sits 12 points from the right edge and 70 above the bottom of the page. As a child of
    // rootView it scrolls away with the condition page and is not seen on the brand page.
    compareView = std::make_shared<CompareView>(kit::Rect(w - 72, h - 243, 60, 60));
    compareView->delegate = std::static_pointer_cast<PkDelegate>(self);
    rootView->addSubview(compareView);
}

void CarViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Read again at each appearance, since the compare list may have changed while another screen
    // was in front.
    refreshCompareCount();
}

void CarViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Makes the tab bar visible whatever state an earlier screen left it in.
    if (auto tabs = tabBarController()) tabs->tabBar()->hidden = false;
    kit::Analytics::pageBegin(kPageName);
}

void CarViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    // Closes the page opened in viewDidAppear; both calls must use the same name to form a pair.
    kit::Analytics::pageEnd(kPageName);
}

void CarViewController::refreshCompareCount() {
    if (compareView) compareView->setPkNumber(std::to_string(CompareData::getCompareListData().size()));
}

void CarViewController::selectIndex(std::int64_t index) {
    // Index 1 on a 375-point screen jumps to x 375, without animation.
    rootScroll->setContentOffset({double(index) * screenWidth(), 0}, false);
}

void CarViewController::scrollViewDidScroll(kit::ScrollView& scroll) {
    // This object is also the delegate of the series table, whose vertical scrolling must not move
    // the slider.
    if (&scroll != rootScroll.get()) return;
    // Progress is counted in pages: an offset of 187.5 on a 375-point screen gives 0.5, halfway
    // between the segments.
    segment->setProgress(float(scroll.contentOffset().x / screenWidth()));
}

void CarViewController::searchAction() {
    kit::Analytics::event("Car_Search");
    if (auto nav = navigationController()) ScreenRouter::push(*nav, "search", "搜索", kit::Value{{"searchType", 3}});
}

void CarViewController::toPkSelctPage() {
    if (auto nav = navigationController()) ScreenRouter::push(*nav, "compareList", "对比车型列表", kit::Value::dict());
}

}  // namespace client
