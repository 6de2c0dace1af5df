/*
 * Shows one feed of news as a collection view, with an optional banner carousel in row 0 and
 * pull-to-refresh and load-more controls. Those controls set currentPage and ask the delegate for
 * data; the owner answers through setData, which replaces or extends the list according to that
 * same counter. With banners present, news rows are shifted by one, and the data source, size and
 * selection methods must all apply the same shift. Taps on news and banners end in tell, which
 * hands the delegate a code, display details and the raw record.
 */
#include "src/news/HomeNewsView.h"

#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/services/Analytics.h"
#include "src/news/NewsCollectionCell.h"
#include "src/news/NewsGroupCell.h"
#include "src/news/NewsImageCell.h"
#include "src/news/NewsModel.h"
#include "src/news/TopNewsCollectionCell.h"
#include "src/ui/TugloadFooter.h"
#include "src/ui/TugloadHeader.h"

namespace client {

namespace {

// sizeForItem takes 26 points off the width, twice this margin; change the two together.
constexpr double kFeedSide = 13;
constexpr double kBannerTop = 64;
// Nine points more than kBannerTop, matching the top inset that insetForSection gives a feed
// without banners.
constexpr double kPlainTop = 73;

kit::Value listOrEmpty(const kit::Value& v) { return v.isArray() ? v : kit::Value::array(); }

}  // namespace

std::shared_ptr<HomeNewsView> HomeNewsView::initWithIdentifier(const std::string& identifier) {
    const kit::Screen& s = kit::Screen::main();
    return initWithFrame({0, 0, s.width, s.height - 64 - 49}, identifier);
}

// Pages should be made here: mainLayout needs shared_from_this, which doesn't work until
// make_shared has returned, so the constructor can't call it.
std::shared_ptr<HomeNewsView> HomeNewsView::initWithFrame(const kit::Rect& frame, const std::string& identifier) {
    auto page = std::make_shared<HomeNewsView>(frame, identifier);
    page->mainLayout();
    return page;
}

HomeNewsView::HomeNewsView(const kit::Rect& frame, std::string identifier_) : WKPageCell(std::move(identifier_)) {
    setFrame(frame);
}

void HomeNewsView::mainLayout() {
    auto self = std::static_pointer_cast<HomeNewsView>(shared_from_this());
    currentPage = 1;
    flowLayout = std::make_shared<HomeNewsFlowLayout>();
    collection = std::make_shared<kit::CollectionView>(bounds(), flowLayout);
    collection->autoresizingMask = kit::Autoresize::FlexibleWidth | kit::Autoresize::FlexibleHeight;
    // cellForItem casts dequeued cells without a check, so each identifier must stay registered
    // with the class expected there.
    collection->registerCellClass<TopNewsCollectionCell>(TopNewsCollectionCell::kReuseIdentifier);
    collection->registerCellClass<NewsImageCell>(NewsImageCell::kReuseIdentifier);
    collection->registerCellClass<NewsGroupCell>(NewsGroupCell::kReuseIdentifier);
    collection->registerCellClass<NewsCollectionCell>(NewsCollectionCell::kReuseIdentifier);
    collection->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(self));
    collection->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(self));
    collection->backgroundColor = kit::Color::rgb(245, 245, 245);
    addSubview(collection);

    header = TugloadHeader::headerWithRefreshingTarget<TugloadFrameHeader>(self, &HomeNewsView::dropView, "homeNews");
    collection->setRefreshHeader(header);
    footer = TugloadFooter::footerWithRefreshingTarget<TugloadFrameBackFooter>(self, &HomeNewsView::loadMore);
    footer->setNormalRefreshOffY(kEarlyLoad);
    collection->setRefreshFooter(footer);
}

// The header is made in mainLayout, which must have run first.
void HomeNewsView::beginPullRefresh() { header->beginRefreshing(); }

// The counter goes back to 1 before the delegate is told, so that the answer replaces the list
// even if it arrives at once.
void HomeNewsView::dropView() {
    currentPage = 1;
    if (auto d = delegate.lock()) d->dropViewWillBeginRefreshing();
}

// The counter is raised first, so the delegate gets the number of the page wanted and setData
// appends the answer.
void HomeNewsView::loadMore() {
    currentPage += 1;
    if (auto d = delegate.lock()) d->loadMoreDataWithPage(currentPage);
}

// The block carries no page number that is read here: currentPage alone decides between replacing
// and appending. A "newsList" that isn't an array counts as empty.
void HomeNewsView::setData(const kit::Value& block) {
    const kit::Value items = listOrEmpty(block.get("newsList"));
    if (items.empty() && currentPage == 1) {
        showEmptyState();
    } else {
        if (noNetworkView) noNetworkView->hidden = true;
        // The footer is given the number of items in this block, not the length of the whole list.
        footer->endRefreshingForPage(items.size());
    }
    if (currentPage == 1) {
        dataSource = items;
        // Banners are taken from the first page only; those in later blocks are ignored.
        bannerDataSource = listOrEmpty(block.get("banners"));
    } else {
        for (const kit::Value& item : items.arr()) dataSource.push(item);
    }
    collection->reloadData();
}

// The view is built on first need and then reused, with setData hiding it when items arrive. The
// label is hidden after showNodataView, so that call can't bring it back.
void HomeNewsView::showEmptyState() {
    if (!noNetworkView) {
        const kit::Screen& s = kit::Screen::main();
        noNetworkView = NoDataView::initWithFrame({0, 0, s.width, s.height - 64}, collection, "暂时还没有数据噢～");
    }
    noNetworkView->showNodataView();
    if (noNetworkView->freshLabel) noNetworkView->freshLabel->hidden = true;
    noNetworkView->hidden = false;
}

// Gives null without banners, and also when row 0 has no banner cell at the moment, so callers
// must test the result.
std::shared_ptr<Bannerloop> HomeNewsView::bannerCarousel() {
    if (!hasBanners()) return nullptr;
    auto top = std::dynamic_pointer_cast<TopNewsCollectionCell>(collection->cellForItem({0, 0}));
    return top ? top->cycleView : nullptr;
}

// The whole carousel takes one row: five news items with banners make six rows.
int HomeNewsView::numberOfItems(kit::CollectionView&, int) {
    return int(dataSource.size()) + (hasBanners() ? 1 : 0);
}

std::shared_ptr<kit::CollectionViewCell> HomeNewsView::cellForItem(kit::CollectionView& view, const kit::IndexPath& ip) {
    const int b = hasBanners() ? 1 : 0;
    if (ip.row == 0 && b == 1) {
        auto cell = std::static_pointer_cast<TopNewsCollectionCell>(
            view.dequeueReusableCell(TopNewsCollectionCell::kReuseIdentifier, ip));
        // Cells are reused, so the delegate is set each time the banner cell is handed out.
        cell->cycleView->delegate = std::static_pointer_cast<BannerloopDelegate>(
            std::static_pointer_cast<HomeNewsView>(shared_from_this()));
        cell->setData(bannerDataSource);
        return cell;
    }
    // With banners, row 3 shows item 2; without them, item 3.
    NewsModel model(dataSource.at(std::size_t(ip.row - b)));
    if (model.articleType == NewsModel::kImageNews) {
        auto cell = std::static_pointer_cast<NewsImageCell>(view.dequeueReusableCell(NewsImageCell::kReuseIdentifier, ip));
        cell->setModel(std::move(model));
        return cell;
    }
    if (model.articleType == NewsModel::kNewsGroup) {
        auto cell = std::static_pointer_cast<NewsGroupCell>(view.dequeueReusableCell(NewsGroupCell::kReuseIdentifier, ip));
        cell->setModel(std::move(model));
        return cell;
    }
    // Every type other than image news and news group gets the common cell.
    auto cell =
        std::static_pointer_cast<NewsCollectionCell>(view.dequeueReusableCell(NewsCollectionCell::kReuseIdentifier, ip));
    cell->setModel(std::move(model));
    return cell;
}

std::optional<kit::EdgeInsets> HomeNewsView::insetForSection(kit::CollectionView&, int) {
    return kit::EdgeInsets{hasBanners() ? 0.0 : 9.0, kFeedSide, 6, kFeedSide};
}

std::optional<kit::Size> HomeNewsView::sizeForItem(kit::CollectionView&, const kit::IndexPath& ip) {
    const double s = kit::Screen::main().width;
    const int b = hasBanners() ? 1 : 0;
    if (ip.row == 0 && b == 1) return kit::Size{s - 26, s * 211 / 375 + 42};
    // The type is read from the raw record, while cellForItem takes it from the model. The two
    // must agree, or a cell gets the size of another kind.
    const int type = dataSource.get(std::size_t(ip.row - b)).get("type").intValue();
    // Picture heights scale with the screen width. At 375 points an image item is 349 by 210, a
    // group 349 by 90 and the banner row 349 by 253.
    if (type == NewsModel::kImageNews) return kit::Size{s - 26, s * 150 / 375 + 60};
    if (type == NewsModel::kNewsGroup) return kit::Size{s - 26, s * 90 / 375};
    return kit::Size{s - 26, 81};
}

// The conversion runs from this page into the picture's own coordinates, so a picture further
// right or down gives a smaller origin. Subtracting turns that back into a position, and top adds
// the feed's offset. The caller chooses the size, as the banner's differs from its cell's.
kit::Value HomeNewsView::zoomFrame(const kit::View& picture, double width, double height) const {
    const kit::Rect r = picture.convertRectFrom(picture.frame(), this);
    const double top = hasBanners() ? kBannerTop : kPlainTop;
    return kit::Value{{"x", -r.x}, {"y", top - r.y}, {"width", width}, {"height", height}};
}

// The codes used here are 0 for an article, 1 for a web address, 2 for a live room, 3 for a post,
// 5 for image news and 6 for a news group. If the delegate is gone, the tap is dropped.
void HomeNewsView::tell(std::int64_t code, const kit::Value& uiInfo, const kit::Value& data) {
    if (auto d = delegate.lock()) d->pushToNextControllerWithType(code, uiInfo, data);
}

void HomeNewsView::didSelectItem(kit::CollectionView& view, const kit::IndexPath& ip) {
    const int b = hasBanners() ? 1 : 0;
    // Taps on the carousel are answered by cycleScrollView, which knows which banner was hit.
    if (ip.row == 0 && b == 1) return;
    const kit::Value data = dataSource.get(std::size_t(ip.row - b));
    // The cell's class decides the route. If no cell is found, all the casts fail and nothing is
    // sent.
    auto cell = view.cellForItem(ip);
    if (std::dynamic_pointer_cast<NewsImageCell>(cell)) return tell(5, kit::Value::dict(), data);
    if (std::dynamic_pointer_cast<NewsGroupCell>(cell)) return tell(6, kit::Value::dict(), data);
    auto common = std::dynamic_pointer_cast<NewsCollectionCell>(cell);
    if (!common) return;
    common->titleLabel->textColor = NewsCollectionCell::kReadColor;
    const NewsImageView& picture = *common->imageView;
    // Only a picture that is loaded and visible passes on its address; otherwise the name
    // "ne_white" stands in for it.
    const bool loaded = picture.imageView->image && !picture.imageView->hidden;
    kit::Value uiInfo{{"frame", zoomFrame(picture, picture.frame().width, picture.frame().height)},
                      {"image", loaded ? picture.url : std::string("ne_white")}};
    const bool article = common->model.articleType == 1;
    // Items of other kinds open their own address as a web page.
    if (!article) uiInfo["adUrl"] = data.get("url").stringValue();
    tell(article ? 0 : 1, uiInfo, data);
}

void HomeNewsView::cycleScrollView(Bannerloop& carousel, int index) {
    auto top = std::dynamic_pointer_cast<TopNewsCollectionCell>(collection->cellForItem({0, 0}));
    // The index is checked against the cell's models but is also used on bannerDataSource, so both
    // lists must keep the same order.
    if (!top || index < 0 || std::size_t(index) >= top->dataModel.size()) return;
    const NewsBannerModel& m = top->dataModel[std::size_t(index)];
    carousel.setAutoScroll(false);
    kit::Analytics::event("News_Banner_Clicked", m.title);
    const kit::Value data = bannerDataSource.get(std::size_t(index));
    const double s = kit::Screen::main().width;
    switch (m.bannerType) {
        case NewsBannerModel::kAdvert:
            tell(1, kit::Value{{"adUrl", m.adUrl}}, data);
            kit::Analytics::event("News_BannerAdvert_Clicked");
            break;
        case NewsBannerModel::kArticle: {
            const std::vector<std::string>& pictures = carousel.imageURLStringsGroup();
            // The carousel's address list may be shorter than the models, so a missing entry gives
            // an empty name instead of reading past the end.
            const std::string picture = std::size_t(index) < pictures.size() ? pictures[std::size_t(index)] : "";
            // The zoom starts from the full screen width, 375 by 211 on a 375-point screen, rather
            // than from the cell's narrower size.
            tell(0, kit::Value{{"frame", zoomFrame(*top, s, s * 211 / 375)}, {"image", picture}, {"cycle", true}},
                 data);
            break;
        }
        case NewsBannerModel::kLiveRoom:
            tell(2,
                 kit::Value{{"liveID", kit::text::format("%d", m.articleID)},
                            {"chatID", m.uid},
                            {"status", m.liveStatus}},
                 data);
            break;
        case NewsBannerModel::kPost: tell(3, kit::Value::dict(), data); break;
        case NewsBannerModel::kImageNews: tell(5, kit::Value::dict(), data); break;
        case NewsBannerModel::kNewsGroup: tell(6, kit::Value::dict(), data); break;
        // An unknown kind opens nothing, though the click is already reported and the carousel
        // stopped.
        default: break;
    }
}

}  // namespace client
