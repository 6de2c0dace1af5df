/*
 * Runs a paged favourites screen and acts as the delegate of its lists, pager and segment.
 * viewDidLoad builds the pager first and then the segment and edit bar; subclasses may replace
 * both steps, so later code checks many views for null. A list's request comes in through
 * dropViewDidBeginRefreshing or loadMoreData and goes out with a stamp or through PostPaging, and
 * a reply that still counts is merged into that list. Edit mode has no flag of its own: the edit
 * button's title is the state. Scroll events move the segment and end edit mode.
 */
#include "src/user/MyCollectController.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"
#include "src/media/ZHRecordTool.h"
#include "src/net/CarRequest.h"
#include "src/net/WebService.h"
#include "src/news/DetailsViewController.h"
#include "src/news/ShowPhoto.h"
#include "src/session/RankingFile.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/ScreenRouter.h"
#include "src/user/PostOpening.h"

namespace client {

namespace {

constexpr double kCollectNav = BaseViewController::kNavigationHeight;
const kit::Color kCollectPage = kit::Color::rgb(245, 245, 245);
// What the post and the article list send with their refresh and load-more.
constexpr std::int64_t kPostListType = 0, kArticleListType = 1;
// Favourites kinds of the community's favourites service.
constexpr int kPostFavourites = 1, kArticleFavourites = 2;
// Row kinds a list hands over on a tap.
constexpr std::int64_t kOpenArticle = 1, kOpenCar = 2, kOpenGallery = 4;

}  // namespace

// Needs a shared_ptr that already owns the screen, so it cannot be called from a constructor.
std::shared_ptr<MyCollectController> MyCollectController::self() {
    return std::static_pointer_cast<MyCollectController>(shared_from_this());
}

void MyCollectController::viewDidLoad() {
    NewsCommonController::viewDidLoad();
    setTitle("我的收藏");
    navigationView->hidden = false;
    std::weak_ptr<MyCollectController> weak = self();
    // The handler holds the screen weakly, so the registration does not keep it alive and the call
    // does nothing once the screen is gone.
    resignObserver_ = kit::NotificationCenter::defaultCenter().addObserver("ResignActiveStopVoice",
                                                                           [weak](const kit::Notification&) {
        if (auto s = weak.lock()) s->cancelRecord();
    });
    initView();
    myPostPage = 1;
    RankingFile::writeRankingFile();
    view()->backgroundColor = kCollectPage;
    initExtraView();
}

void MyCollectController::viewDidDisappear(bool animated) {
    NewsCommonController::viewDidDisappear(animated);
    cancelRecord();
}

// The player is kept after the stop, so repeated calls from scrolling, refreshing or leaving reach
// the same one again.
void MyCollectController::cancelRecord() {
    if (currentVoiceView) currentVoiceView->stopNetPlayVoice();
}

// ---- Building ----

void MyCollectController::initView() {
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    // Pages sit side by side in tab order: at a width of 375 the lists start at 0, 375, 750 and
    // 1125. These offsets, the Tab values and the segment's titles must change together, because
    // the current tab is worked out from the offset.
    const double height = h - kCollectNav - kSegmentBarHeight;
    buildPager(kTabCount);
    auto post = DiscussionView::initWithFrame({3 * w, 0, w, height}, false);
    post->hideTopView = true;
    post->needHideHot = true;
    post->canEdit = true;
    post->delegate = std::static_pointer_cast<HotViewDelegate>(self());
    post->tagDelegate = std::static_pointer_cast<CommunityTagDelegate>(self());
    scroll->addSubview(post);
    myPostView = post;
    articleCollectView = ArticleCollectView::initWithFrame({2 * w, 0, w, height});
    articleCollectView->delegate = std::static_pointer_cast<HotViewDelegate>(self());
    scroll->addSubview(articleCollectView);
    seriesCollectView = makeList({0, 0, w, height}, CarCollectView::kSeries, scroll);
    carCollectView = makeList({w, 0, w, height}, CarCollectView::kModels, scroll);
}

void MyCollectController::initExtraView() {
    const double w = kit::Screen::main().width;
    segment = RovoSegment::lceSwitchCGRect({0, kCollectNav, w, kSegmentBarHeight}, 1);
    segment->setCenter({w / 2, kCollectNav + kSegmentBarHeight / 2});
    segment->backgroundColor = kit::Color::white();
    segment->setNormalColor(colorWithHexString("#333333", 1));
    segment->setSelectedColor(colorWithHexString("#F58560", 1));
    segment->setTitleArray({"车系", "车型", "文章", "帖子"});
    segment->setSliderType(1);
    segment->delegate = std::static_pointer_cast<RovoSegmentDelegate>(self());
    view()->addSubview(segment);
    buildEditControls();
}

// The edit and delete buttons both call edit(), which tells them apart by address. The closures
// hold the screen weakly because the screen owns the buttons, and a strong pointer would make a
// cycle.
void MyCollectController::buildEditControls() {
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    std::weak_ptr<MyCollectController> weak = self();

    editBtn = std::make_shared<kit::Button>(kit::Rect(w - 53, 20, 53, 44));
    editBtn->titleLabel()->font = kit::Font::system(14);
    editBtn->setTitle(kEditTitle);
    editBtn->setTitleColor(kit::Color::rgb(255, 205, 52));
    editBtn->addTarget(editBtn.get(), kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->edit(*s->editBtn);
    });
    navigationView->addSubview(editBtn);

    // The bar's top starts at the screen's bottom edge, out of sight until edit() moves it up.
    bottomView = std::make_shared<kit::View>(kit::Rect(0, h, w, kEditBarHeight));
    bottomView->backgroundColor = kit::Color::white();
    bottomView->layer().borderWidth = 0.5;
    bottomView->layer().borderColor = kit::Color::rgb(230, 230, 230);
    view()->addSubview(bottomView);

    selectAllBtn = std::make_shared<ZanButton>(kit::Rect(16, 0, 70, kEditBarHeight), 2, false);
    selectAllBtn->zanImage->setFrame({0, 13, 22, 22});
    selectAllBtn->zanImage->image = kit::Image::named("us_collect_unselect");
    selectAllBtn->number->setFrame({30, 0, 30, kEditBarHeight});
    selectAllBtn->number->font = kit::Font::system(14);
    selectAllBtn->number->textColor = kit::Color::black();
    selectAllBtn->number->setText("全选");
    selectAllBtn->addTarget(selectAllBtn.get(), kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->selectAll();
    });
    bottomView->addSubview(selectAllBtn);

    deleteBtn = std::make_shared<kit::Button>(kit::Rect(w - 80, 0, 80, kEditBarHeight));
    deleteBtn->backgroundColor = kit::Color::rgb(255, 130, 0);
    deleteBtn->titleLabel()->font = kit::Font::system(14);
    deleteBtn->setTitle("删除");
    deleteBtn->setTitleColor(kit::Color::white());
    deleteBtn->addTarget(deleteBtn.get(), kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->edit(*s->deleteBtn);
    });
    bottomView->addSubview(deleteBtn);
}

std::shared_ptr<CarCollectView> MyCollectController::makeList(const kit::Rect& frame, std::int64_t listType,
                                                              const std::shared_ptr<kit::View>& parent) {
    auto list = CarCollectView::initWithFrame(frame);
    // The type goes in before the delegate, so any request the list sends its host already carries
    // it; listOfType finds the list again by this number.
    list->setCollcectType(listType);
    list->setDelegate(std::static_pointer_cast<HotViewDelegate>(self()));
    parent->addSubview(list);
    return list;
}

// The content is as high as the frame, which leaves only sideways paging: 4 pages at 375 give a
// content width of 1500.
void MyCollectController::buildPager(int pages) {
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    const double top = kCollectNav + kSegmentBarHeight;
    scroll = std::make_shared<kit::ScrollView>(kit::Rect(0, top, w, h - top));
    scroll->pagingEnabled = true;
    scroll->showsHorizontalScrollIndicator = false;
    scroll->scrollsToTop = false;
    scroll->backgroundColor = kCollectPage;
    scroll->setContentSize({pages * w, h - top});
    scroll->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self()));
    view()->addSubview(scroll);
}

void MyCollectController::buildCarPages() {
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    const double height = h - kCollectNav - kSegmentBarHeight;
    buildPager(2);
    seriesCollectView = makeList({0, 0, w, height}, CarCollectView::kSeries, scroll);
    carCollectView = makeList({w, 0, w, height}, CarCollectView::kModels, scroll);
}

void MyCollectController::buildSegmentBar() {
    const double w = kit::Screen::main().width;
    segmentBar = std::make_shared<kit::View>(kit::Rect(0, kCollectNav, w, kSegmentBarHeight));
    segmentBar->backgroundColor = kit::Color::white();
    view()->addSubview(segmentBar);
    segment = RovoSegment::lceSwitchCGRect({(w - 200) / 2, 0, 200, kSegmentBarHeight}, 1);
    segment->backgroundColor = kit::Color::white();
    segment->setNormalColor(colorWithHexString("#333333", 1));
    segment->setSelectedColor(colorWithHexString("#F58560", 1));
    segment->setTitleArray({"车系", "车型"});
    segment->setSliderType(1);
    segment->delegate = std::static_pointer_cast<RovoSegmentDelegate>(self());
    segmentBar->addSubview(segment);
}

// ---- Edit mode ----

int MyCollectController::currentTab() const {
    // Without a segment the series tab counts as current. The cast drops the fraction, so progress
    // 1.5 still means tab 1, and the clamp keeps values past either end within the tabs.
    if (!segment) return kSeriesTab;
    const int tab = int(segment->progress());
    return tab < 0 ? 0 : tab >= kTabCount ? kTabCount - 1 : tab;
}

std::shared_ptr<kit::TableView> MyCollectController::tableOf(int tab) const {
    switch (tab) {
        case kSeriesTab: return seriesCollectView ? seriesCollectView->table : nullptr;
        case kModelsTab: return carCollectView ? carCollectView->table : nullptr;
        case kArticlesTab: return articleCollectView ? articleCollectView->table : nullptr;
        case kPostsTab: return myPostView ? myPostView->discussTable : nullptr;
        default: return nullptr;
    }
}

// The generic lambda serves all three list classes through their shared method names, with no
// common base needed. For kDelete, reloadData is the list's own method that carries out the
// deletion, not the table's redraw used when a page arrives.
void MyCollectController::changeChoice(int tab, Choice change) {
    auto apply = [change](auto& list) {
        switch (change) {
            case Choice::kDelete: list.reloadData(); break;
            case Choice::kDrop: list.removeEditData(); break;
            case Choice::kAll: list.selectAllEditData(); break;
            case Choice::kNone: list.cancelSelectAllEditData(); break;
        }
    };
    switch (tab) {
        case kSeriesTab: if (seriesCollectView) apply(*seriesCollectView); break;
        case kModelsTab: if (carCollectView) apply(*carCollectView); break;
        case kArticlesTab: if (articleCollectView) apply(*articleCollectView); break;
        case kPostsTab: if (myPostView) apply(*myPostView); break;
        default: break;
    }
}

// Adds or subtracts instead of setting a fixed size, so calls must alternate: a content height of
// 600 becomes 648, then 600 again. Every tab's table changes both ways, so entering on one tab and
// leaving on another still balances.
void MyCollectController::makeRoomForEditBar(bool room) {
    for (int tab = 0; tab < kTabCount; ++tab) {
        auto table = tableOf(tab);
        if (!table) continue;
        table->bounces = !room;
        const kit::Size size = table->contentSize();
        table->setContentSize({size.width, size.height + (room ? kEditBarHeight : -kEditBarHeight)});
    }
}

// Outside edit mode any sender turns it on; inside, the sender decides whether the choice is
// deleted or dropped. The tab is read once at the start, so the table and the choice belong to the
// same list.
void MyCollectController::edit(kit::Button& sender) {
    if (!editBtn || !bottomView) return;
    const int tab = currentTab();
    auto table = tableOf(tab);
    if (table) {
        table->allowsMultipleSelection = true;
        table->allowsSelectionDuringEditing = true;
    }
    const double h = kit::Screen::main().height;
    auto bar = bottomView;
    if (!editing()) {
        editBtn->setTitle(kDoneTitle);
        if (table) table->setEditing(true, true);
        makeRoomForEditBar(true);
        kit::View::animate(kEditBarDuration, [bar, h] {
            bar->setFrame({0, h - kEditBarHeight, bar->frame().width, kEditBarHeight});
        });
        return;
    }
    editBtn->setTitle(kEditTitle);
    if (table) table->setEditing(false, true);
    makeRoomForEditBar(false);
    kit::View::animate(kEditBarDuration, [bar, h] { bar->setFrame({0, h, bar->frame().width, kEditBarHeight}); });
    // The choice is carried out before select-all is reset: selectAll() sends kNone when it flips
    // the button off, which would give up the rows that kDelete has to act on.
    changeChoice(tab, &sender == deleteBtn.get() ? Choice::kDelete : Choice::kDrop);
    if (selectAllBtn && selectAllBtn->isSelected()) selectAll();
}

void MyCollectController::showSelectAll(bool on) {
    if (!selectAllBtn) return;
    selectAllBtn->setSelected(on);
    selectAllBtn->zanImage->image = kit::Image::named(on ? "us_collect_select" : "us_collect_unselect");
}

// The button flips first and its new state is then read, so off becomes on and sends kAll.
void MyCollectController::selectAll() {
    if (!selectAllBtn) return;
    showSelectAll(!selectAllBtn->isSelected());
    changeChoice(currentTab(), selectAllBtn->isSelected() ? Choice::kAll : Choice::kNone);
}

// Changes only the button's look. Going through selectAll() would push a choice back into the
// list: after one row is given up, kNone would clear the others too.
void MyCollectController::isSelectAll(bool all) { showSelectAll(all); }

// Runs while editing(), which edit() turns on only where the button and the bar both exist, hence
// no null checks on them. Every tab is ended and dropped, so the result does not depend on which
// tab the segment names while the pager moves.
void MyCollectController::leaveEditModeByPaging() {
    for (int tab = 0; tab < kTabCount; ++tab) {
        if (auto table = tableOf(tab)) table->setEditing(false, true);
    }
    makeRoomForEditBar(false);
    if (selectAllBtn && selectAllBtn->isSelected()) isSelectAll(false);
    for (int tab = 0; tab < kTabCount; ++tab) changeChoice(tab, Choice::kDrop);
    // From here editing() is false, so the next scroll event does not take kEditBarHeight off the
    // tables a second time.
    editBtn->setTitle(kEditTitle);
    bottomView->setFrame({0, kit::Screen::main().height, bottomView->frame().width, kEditBarHeight});
}

// ---- Pager ----

void MyCollectController::selectIndex(std::int64_t index) {
    if (!scroll) return;
    scroll->setContentOffset({double(index) * kit::Screen::main().width, 0}, false);
}

void MyCollectController::scrollViewDidScroll(kit::ScrollView& s) {
    if (!scroll || &s != scroll.get()) return;
    if (editing()) leaveEditModeByPaging();
    scrollChange();
}

// Progress is the offset in screen widths: 562.5 at a width of 375 gives 1.5. The clip stops on
// each call, even if the pager ends on the same page.
void MyCollectController::scrollChange() {
    cancelRecord();
    if (scroll && segment) segment->setProgress(float(scroll->contentOffset().x / kit::Screen::main().width));
}

// ---- Pages ----

std::shared_ptr<CarCollectView> MyCollectController::listOfType(std::int64_t listType) const {
    // Matches the list's own collcectType, not the member it sits in, and a type without a list
    // gives null, which makes the callers ignore the request.
    if (seriesCollectView && seriesCollectView->collcectType == listType) return seriesCollectView;
    if (carCollectView && carCollectView->collcectType == listType) return carCollectView;
    return nullptr;
}

// Only the post page is held by this screen and reset here. Articles and cars carry the page in
// their list, which must have set it before calling.
void MyCollectController::dropViewDidBeginRefreshing(std::int64_t listType) {
    cancelRecord();
    if (listType == kPostListType) {
        if (!myPostView) return;
        myPostPage = 1;
        discussRequestWithType(0);
        return;
    }
    if (listType == kArticleListType) {
        if (articleCollectView) refreshWithType(0);
        return;
    }
    if (auto list = listOfType(listType)) requestPage(list);
}

void MyCollectController::loadMoreData(std::int64_t listType) {
    cancelRecord();
    if (listType == kPostListType) {
        if (!myPostView) return;
        // From page 1 the first pull-up asks for 2. The other lists' pages are used as they stand,
        // so those lists advance them first.
        myPostPage += 1;
        discussRequestWithType(1);
        return;
    }
    if (listType == kArticleListType) {
        if (articleCollectView) refreshWithType(1);
        return;
    }
    if (auto list = listOfType(listType)) requestPage(list);
}

void MyCollectController::discussRequestWithType(int type) {
    // The page is copied now, so a later change of myPostPage does not alter this request. The
    // handlers hold the screen strongly, so it lives until they are released, unlike in the
    // article and car requests.
    const std::int32_t page = myPostPage;
    auto held = self();
    postPaging_.send(
        type, [page](Success s, Failure f) { WebService::getCollectionListWithType(kPostFavourites, page, s, f); },
        [held, type](const kit::Value& reply) { held->postsArrived(reply, type); },
        [held, type] { PostPaging::failed(*held->myPostView, type, held->myPostPage); });
}

void MyCollectController::postsArrived(const kit::Value& reply, int type) {
    DiscussionView& list = *myPostView;
    PostPaging::arrived(list, reply["postDetail"], type, true);
    if ((!list.latestArray.isArray() || list.latestArray.empty()) && list.noNetoworkVew) {
        list.noNetoworkVew->setTextString("暂时还没有收藏的帖子");
    }
}

void MyCollectController::refreshWithType(int type) {
    // Only a refresh opens a new round; a load-more joins the current one. If page 3 is on its way
    // in round 5 and a refresh makes it 6, the reply for page 3, good or bad, is dropped instead
    // of landing in the fresh list.
    if (type == 0) ++articleRound_;
    const std::uint64_t round = articleRound_;
    const std::int64_t page = articleCollectView->page;
    std::weak_ptr<MyCollectController> weak = self();
    WebService::getCollectionListWithType(
        kArticleFavourites, page,
        [weak, round, page](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (s && s->articleRound_ == round) s->articlesArrived(page, reply);
        },
        [weak, round, page](const kit::HttpError&) {
            auto s = weak.lock();
            if (s && s->articleRound_ == round) s->articlesFailed(page);
        });
}

void MyCollectController::articlesArrived(std::int64_t page, const kit::Value& reply) {
    ArticleCollectView& list = *articleCollectView;
    // Rows in any other shape count as an empty page.
    const kit::Value& given = reply["atitle"];
    kit::Value rows = kit::Value::array();
    if (given.isArray()) {
        for (const kit::Value& row : given.arr()) {
            if (row.isDict()) rows.push(row);
        }
    }
    PostPaging::endFooter(*list.footer, rows);
    // The page that was asked for decides, not list.page, which may have moved on: later pages are
    // appended and page 1 replaces the rows.
    if (page > 1) {
        for (const kit::Value& row : rows.arr()) list.dataSource.push(row);
    } else {
        if (list.header) list.header->endRefreshing();
        list.dataSource = rows;
    }
    // Tests the merged list, so an empty page 3 after 40 rows shows no empty view.
    if (list.dataSource.empty()) {
        list.noNetworkWithtype(0);
    } else if (list.noDataView) {
        list.noDataView->hidden = true;
    }
    list.table->reloadData();
}

// Loaded rows stay, and the failure view appears only when there are none. The page steps back
// only if the list still stands on the failed one: a failed page 3 leaves 2, a list since reset to
// 1 is left alone, and page 1 never becomes 0.
void MyCollectController::articlesFailed(std::int64_t page) {
    ArticleCollectView& list = *articleCollectView;
    if (list.dataSource.empty()) list.noNetworkWithtype(1);
    // The page that failed is asked again by the next pull-up.
    if (page > 1 && list.page == page) list.page = page - 1;
    if (list.header) list.header->endRefreshing();
    list.footer->endRefreshing();
}

void MyCollectController::requestPage(const std::shared_ptr<CarCollectView>& list) {
    const std::int64_t type = list->collcectType;
    const std::int64_t page = list->page;
    // Serials run per list type, so series and models do not cancel each other. Every request
    // takes a new one, load-more included: once a pull-down has serial 5, the reply to serial 4 is
    // ignored.
    const std::uint64_t serial = ++requestSerial_[type];
    std::weak_ptr<MyCollectController> weakSelf = self();
    std::weak_ptr<CarCollectView> weakList = list;
    // Gives the list only if the screen and the list still exist and no newer request was made for
    // the type. On null the reply is dropped without touching header or footer; the newer reply
    // ends both.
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
            // A refused reply ("服务器异常") is a failure, not an empty list:
            // the footer ends too and the page is asked again.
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

void MyCollectController::pageArrived(CarCollectView& list, std::int64_t page, const kit::Value& reply) {
    list.header->endRefreshing();
    if (list.noDataView) list.noDataView->hidden = true;
    const kit::Value& datas = reply["datas"];
    // The footer gets the raw entry count, including entries that are not dictionaries and are
    // skipped below; a datas that is not an array counts as 0.
    list.footer->endRefreshingForPage(datas.isArray() ? datas.size() : 0);
    // Later pages add to what is there: 20 rows from page 1 and 5 from page 2 make 25, and the
    // next page 1 starts from none.
    if (page == 1) list.dataSource = kit::Value::array();
    if (datas.isArray()) {
        for (const kit::Value& record : datas.arr()) {
            if (record.isDict()) list.dataSource.push(record);
        }
    }
    if (list.dataSource.empty()) list.noNetworkWithtype(0);
    list.table->reloadData();
}

// Serves both a request error and a reply whose status is not 1. The rows do not change, so the
// table is not reloaded.
void MyCollectController::pageFailed(CarCollectView& list, std::int64_t page) {
    if (list.dataSource.empty()) list.noNetworkWithtype(1);
    // The page that failed is asked again by the next pull-up.
    if (page > 1 && list.page == page) list.page = page - 1;
    list.header->endRefreshing();
    list.footer->endRefreshing();
}

// ---- Opening a row ----

void MyCollectController::pushToNextControllerWithType(std::int64_t type, const kit::Value& uiInfo,
                                                       const kit::Value& dataInfo) {
    auto nav = navigationController();
    if (!nav) return;
    if (type == kOpenArticle) {
        // The zoom starts from the tapped picture, held hidden outside the views.
        if (!imageView) imageView = std::make_shared<kit::ImageView>();
        imageView->hidden = true;
        const kit::Value& frame = uiInfo.get("frame");
        imageView->setFrame({frame.get("x").doubleValue(), frame.get("y").doubleValue(),
                             frame.get("width").doubleValue(), frame.get("height").doubleValue()});
        const std::string picture = uiInfo.get("image").stringValue();
        // Searching backwards from position 0 tests only the prefix: text starting with "http" is
        // looked up in the loader's memory, other text as a named picture.
        const bool address = picture.rfind("http", 0) == 0;
        imageView->image = address ? kit::ImageLoader::shared().memoryImage(picture) : kit::Image::named(picture);
        auto page = std::make_shared<DetailsViewController>();
        page->newsInfo = dataInfo;
        page->newsType = 1;
        page->fatherType = 2;
        page->popController = std::static_pointer_cast<NewsCommonController>(self());
        pushToController(page, 1);
        return;
    }
    if (type == kOpenGallery) {
        auto gallery = ShowPhoto::make();
        gallery->weak_self = self();
        gallery->showImageNewsWithDic(dataInfo);
        return;
    }
    if (type != kOpenCar) return;
    // The tap's type only says it is a car; uiInfo's own type tells which kind. kSeries opens the
    // series and any other value is taken as a model. The id is passed as text, the other fields
    // as they arrived.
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

void MyCollectController::pushToDiscussDetail(std::int32_t postID, const std::string& userName, std::int32_t index,
                                              const std::string& postUID, const std::string& title,
                                              const std::string& content, bool) {
    // The unnamed last argument is ignored and false is passed on. The temporary shared_ptr lives
    // until the call returns, so the raw pointer stays valid during it.
    openListedPost(navigationController().get(), {postID, userName, index, postUID, title, content, false});
}

void MyCollectController::selectTag(std::int64_t tagID, const std::string& name) {
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "carPlate", name, kit::Value{{"tagID", tagID}, {"platename", name}});
    }
}

void MyCollectController::getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) {
    // Shares ownership of the player so that cancelRecord() can stop it; a later player takes its
    // place.
    currentVoiceView = player;
}

}  // namespace client
