/*
 * Shows two paged lists side by side in a horizontal pager, with a segment that stays in step with
 * it. A list asks for data through the delegate calls; requestPage sends the request and hands the
 * outcome to pageArrived or pageFailed, which update that list's rows and refresh controls. Each
 * list type has its own request counter, so an overtaken reply is dropped. Segment taps move the
 * pager, and pager scrolling moves the segment's marker.
 */
#include "src/cars/MyCollectController.h"

#include "kit/foundation/Screen.h"
#include "src/net/CarRequest.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

constexpr double kNav = BaseViewController::kNavigationHeight;

}  // namespace

void MyCollectController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("我的收藏");
    navigationView->hidden = false;
    // The pages are built before the segment exists, which is why scrollViewDidScroll has to
    // accept a null segment.
    initView();
    initExtraView();
}

void MyCollectController::initView() { buildCarPages(); }

void MyCollectController::initExtraView() { buildSegmentBar(); }

std::shared_ptr<CarCollectView> MyCollectController::makeList(const kit::Rect& frame, std::int64_t listType,
                                                              const std::shared_ptr<kit::View>& parent) {
    auto list = CarCollectView::initWithFrame(frame);
    list->setCollcectType(listType);
    // HotViewDelegate is a separate base class, so the pointer is cast down to this class first
    // and then up to the delegate. shared_from_this requires that a shared_ptr already owns the
    // screen.
    list->setDelegate(std::static_pointer_cast<HotViewDelegate>(
        std::static_pointer_cast<MyCollectController>(shared_from_this())));
    parent->addSubview(list);
    return list;
}

void MyCollectController::buildCarPages() {
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    const double top = kNav + kSegmentBarHeight;
    scroll = std::make_shared<kit::ScrollView>(kit::Rect(0, top, w, h - top));
    scroll->pagingEnabled = true;
    scroll->showsHorizontalScrollIndicator = false;
    scroll->scrollsToTop = false;
    scroll->backgroundColor = kit::Color::rgb(245, 245, 245);
    // Two screens wide and exactly as high as the pager, so paging is sideways only.
    scroll->setContentSize({2 * w, h - top});
    scroll->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(
        std::static_pointer_cast<MyCollectController>(shared_from_this())));
    view()->addSubview(scroll);
    // Page order must match the title order in buildSegmentBar, because selectIndex turns a
    // title's index directly into an offset.
    seriesCollectView = makeList({0, 0, w, h - top}, CarCollectView::kSeries, scroll);
    carCollectView = makeList({w, 0, w, h - top}, CarCollectView::kModels, scroll);
}

void MyCollectController::buildSegmentBar() {
    const double w = kit::Screen::main().width;
    segmentBar = std::make_shared<kit::View>(kit::Rect(0, kNav, w, kSegmentBarHeight));
    segmentBar->backgroundColor = kit::Color::white();
    view()->addSubview(segmentBar);
    // The 200-point segment is centred: on a 375-point screen it starts at 87.5.
    segment = RovoSegment::lceSwitchCGRect({(w - 200) / 2, 0, 200, kSegmentBarHeight}, 1);
    segment->backgroundColor = kit::Color::white();
    segment->setNormalColor(colorWithHexString("#333333", 1));
    segment->setSelectedColor(colorWithHexString("#F58560", 1));
    segment->setTitleArray({"车系", "车型"});
    segment->setSliderType(1);
    segment->delegate = std::static_pointer_cast<RovoSegmentDelegate>(
        std::static_pointer_cast<MyCollectController>(shared_from_this()));
    segmentBar->addSubview(segment);
}

// Gives null for a type neither list carries, or before the lists are built; the refresh and
// load-more calls then do nothing.
std::shared_ptr<CarCollectView> MyCollectController::listOfType(std::int64_t listType) const {
    if (seriesCollectView && seriesCollectView->collcectType == listType) return seriesCollectView;
    if (carCollectView && carCollectView->collcectType == listType) return carCollectView;
    return nullptr;
}

void MyCollectController::dropViewDidBeginRefreshing(std::int64_t listType) {
    if (auto list = listOfType(listType)) requestPage(list);
}

void MyCollectController::loadMoreData(std::int64_t listType) {
    if (auto list = listOfType(listType)) requestPage(list);
}

// Serves both pull-down and pull-up: the list's own page number decides which page is fetched. The
// callbacks hold weak pointers, so a pending request does not keep the screen or the list alive.
void MyCollectController::requestPage(const std::shared_ptr<CarCollectView>& list) {
    const std::int64_t type = list->collcectType;
    // Copied now, so the reply is handled as the page that was asked for even if list->page
    // changes meanwhile.
    const std::int64_t page = list->page;
    // A type's first request gets serial 1, as a new map entry starts at zero.
    const std::uint64_t serial = ++requestSerial_[type];
    std::weak_ptr<MyCollectController> weakSelf = std::static_pointer_cast<MyCollectController>(shared_from_this());
    std::weak_ptr<CarCollectView> weakList = list;
    // Yields the list only while this request is the newest of its type and both objects still
    // exist. If page 2 went out as serial 5 and a pull-down then sent page 1 as serial 6, the page
    // 2 reply finds 6 and is ignored, whether it succeeded or failed.
    auto current = [weakSelf, weakList, type, serial]() -> std::shared_ptr<CarCollectView> {
        auto self = weakSelf.lock();
        if (!self || self->requestSerial_[type] != serial) return nullptr;
        return weakList.lock();
    };
    CarRequest::getcarCollectListWithOp_type(
        type, page,
        [weakSelf, current, page](kit::Value reply, kit::Value) {
            auto list = current();
            auto self = weakSelf.lock();
            if (!list || !self) return;
            // A refused reply ("服务器异常") is a failure, not an empty list.
            if (reply.get("result").get("status").intValue() != 1) {
                self->pageFailed(*list, page);
                return;
            }
            self->pageArrived(*list, page, reply);
        },
        [weakSelf, current, page](const kit::HttpError&) {
            auto list = current();
            auto self = weakSelf.lock();
            if (list && self) self->pageFailed(*list, page);
        });
}

// Page 1 replaces the rows and later pages append to them. Called only for a reply whose status is
// 1 and whose request is still the newest.
void MyCollectController::pageArrived(CarCollectView& list, std::int64_t page, const kit::Value& reply) {
    list.header->endRefreshing();
    if (list.noDataView) list.noDataView->hidden = true;
    const kit::Value& datas = reply["datas"];
    // A short page marks the end: 14 records stop further loading, while 15 leave the footer ready
    // for another pull. Anything that is not an array also counts as the end.
    if (datas.size() < kPageSize || !datas.isArray()) {
        list.footer->endRefreshingWithNoMoreData();
    } else {
        list.footer->endRefreshing();
    }
    if (page == 1) list.dataSource = kit::Value::array();
    if (datas.isArray()) {
        // Entries that are not dictionaries are skipped here, though they did count towards the
        // page size above.
        for (const kit::Value& record : datas.arr()) {
            if (record.isDict()) list.dataSource.push(record);
        }
    }
    // Tested after the merge, so an empty later page does not bring up the notice over rows
    // already loaded. Type 0 stands for an empty answer; pageFailed passes 1.
    if (list.dataSource.empty()) list.noNetworkWithtype(0);
    list.table->reloadData();
}

// Keeps the rows already loaded and asks for the failure notice only when there are none. If page
// 3 fails, list.page returns to 2; page 1 is never stepped back.
void MyCollectController::pageFailed(CarCollectView& list, std::int64_t page) {
    if (list.dataSource.empty()) list.noNetworkWithtype(1);
    // The page that failed is asked again by the next pull-up.
    if (page > 1 && list.page == page) list.page = page - 1;
    list.header->endRefreshing();
    list.footer->endRefreshing();
}

void MyCollectController::pushToNextControllerWithType(std::int64_t, const kit::Value& uiInfo,
                                                       const kit::Value& dataInfo) {
    auto nav = navigationController();
    if (!nav) return;
    // The kind of row is taken from uiInfo, not from the first argument, which is unused. Any type
    // other than kSeries opens the model screen.
    if (uiInfo.get("type").integerValue() == CarCollectView::kSeries) {
        ScreenRouter::push(*nav, "carSeries", dataInfo.get("series").stringValue(),
                           kit::Value{{"seriesId", dataInfo.get("id").stringValue()},
                                      {"seriesName", dataInfo["series"]},
                                      {"seriesPrice", dataInfo["priceRange"]}});
        return;
    }
    ScreenRouter::push(*nav, "carModelParams", dataInfo.get("name").stringValue(),
                       kit::Value{{"modelId", dataInfo.get("id").stringValue()},
                                  {"modelName", dataInfo["name"]},
                                  {"guidePrice", dataInfo["price"]}});
}

// Jumps without animation: index 1 on a 375-point screen gives offset 375.
void MyCollectController::selectIndex(std::int64_t index) {
    if (!scroll) return;
    scroll->setContentOffset({double(index) * kit::Screen::main().width, 0}, false);
}

// Reacts to the pager alone. Progress is counted in pages, so halfway between the two lists it is
// 0.5.
void MyCollectController::scrollViewDidScroll(kit::ScrollView& s) {
    if (!scroll || &s != scroll.get() || !segment) return;
    segment->setProgress(float(s.contentOffset().x / kit::Screen::main().width));
}

}  // namespace client
