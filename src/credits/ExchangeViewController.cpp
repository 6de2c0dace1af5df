/*
 * Runs the mall's screen, from the pull gestures to the filled grid and the pages its taps open. A
 * pull sets the page and module and sends a request; an accepted reply is sorted into three lists,
 * and the grid is reloaded from them. The head is rebuilt from the same lists when the grid asks
 * for its size, and is hung into the grid when its view is asked for, so the size has to come
 * first. Replies and taps hold the screen weakly and do nothing once it is gone.
 */
#include "src/credits/ExchangeViewController.h"

#include "kit/foundation/Screen.h"
#include "src/net/CommonUtils.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/credits/ExchangeCell.h"
#include "src/credits/GoodsViewController.h"
#include "src/credits/RecordViewController.h"
#include "src/net/GrowthRequest.h"
#include "src/session/LoginGate.h"
#include "src/session/Users.h"
#include "src/ui/AdvertViewController.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/WeakSelf.h"

namespace client {
namespace {

constexpr const char* kGoodsCellId = "cell";
constexpr const char* kHeadId = "ExchangeHeadView";

// The service's web pages: its web address followed by "/QA_platform".
std::string webBase() { return CommonUtils::serviceWebBase(); }

// The array under `key`, or an empty one when the reply holds anything else there.
const kit::Value& arrayAt(const kit::Value& dict, const char* key) {
    // The result is a reference, so the fallback has to outlive the call; a local one would leave
    // the caller with a dangling reference.
    static const kit::Value empty = kit::Value::array();
    const kit::Value& v = dict.get(key);
    return v.isArray() ? v : empty;
}

}  // namespace

void ExchangeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    activityData.clear();
    goodsData.clear();
    bannerData.clear();
    // Until a reply sets this, the head is given no height, so no empty coins row shows during the
    // first load.
    isLoadData = false;
    initView();
}

void ExchangeViewController::initView() {
    setTitle("托凡商城");
    page = 1;
    module_id = 0;
    exchangeHead = kFullHeadHeight;
    const kit::Screen& screen = kit::Screen::main();
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    // Two cells share what three gaps of 16 leave: the left edge, the middle and the right edge. A
    // screen 375 wide gives (375 - 48) / 2 = 163.5.
    layout->itemSize = {(screen.width - 48) / 2, kCellHeight};
    layout->sectionInset = {kGap, kGap, kGap, kGap};
    layout->minimumInteritemSpacing = kGap;
    layout->minimumLineSpacing = kGap;
    layout->headerReferenceSize = {screen.width, exchangeHead};
    collectionView = std::make_shared<kit::CollectionView>(
        kit::Rect{0, kNavigationHeight, screen.width, screen.height - kNavigationHeight}, layout);
    collectionView->backgroundColor = colorWithHexString("F5F5F5", 1);
    collectionView->showsVerticalScrollIndicator = false;
    // The screen must already be owned by a shared pointer here, so this cannot be called from a
    // constructor.
    auto self = std::static_pointer_cast<ExchangeViewController>(shared_from_this());
    collectionView->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(self));
    collectionView->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(self));
    view()->addSubview(collectionView);
    // Both identifiers must be registered before the grid first dequeues with them, and the same
    // constants are used on both sides.
    collectionView->registerCellClass<ExchangeCell>(kGoodsCellId);
    collectionView->registerSupplementary(kit::CollectionViewFlowLayout::headerKind, kHeadId,
                                         [] { return std::make_shared<kit::CollectionReusableView>(); });
    header = TugloadHeader::headerWithRefreshingTarget<TugloadFrameHeader>(self, &ExchangeViewController::upLoadData,
                                                                           "goodsMall");
    collectionView->setRefreshHeader(header);
    footer = TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(self,
                                                                               &ExchangeViewController::loadMoreData);
    collectionView->setRefreshFooter(footer);
    // Starts the first load. It comes last because the reply handlers use the grid, the header and
    // the footer without null checks.
    header->beginRefreshing();
}

// Starts again from page 1. The lists are left alone until an accepted reply arrives, so the old
// goods stay visible during the refresh and survive a failed one.
void ExchangeViewController::upLoadData() {
    module_id = 0;
    page = 1;
    loadNetworkData();
}

// The page is raised before the reply is known, and a refused or failed request takes it back.
// From page 2 this asks for 3; after a failure page is 2 again, and the next pull asks for 3 once
// more.
void ExchangeViewController::loadMoreData() {
    module_id = 2;
    page += 1;
    loadNetworkData();
}

void ExchangeViewController::loadNetworkData() {
    // The number is kept with the request, because page may have moved on, say through a
    // pull-down, by the time the reply comes.
    const std::int64_t requested = page;
    auto weak = weakSelf<ExchangeViewController>(this);
    GrowthRequest::getGoodsListWithModule_id(
        module_id, requested,
        [weak, requested](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->loaded(requested, reply);
        },
        [weak, requested](const kit::HttpError&) {
            if (auto self = weak.lock()) self->failed(requested);
        });
}

// Takes any reply the service gave, accepted or refused. The coins and the exchange count are read
// from both kinds, but the lists and the grid change only on an accepted one.
void ExchangeViewController::loaded(std::int64_t requested, const kit::Value& reply) {
    isLoadData = true;
    const kit::Value& buyInfo = reply.get("buyInfo");
    const kit::Value& coins = buyInfo.get("assets");
    assets = coins.isNull() ? "0" : coins.stringValue();
    const kit::Value& count = buyInfo.get("exRecord");
    // A missing count and a count of zero both show the "none yet" text; a count of 3 shows as
    // "3".
    exRecord = count.isNull() || count.integerValue() == 0 ? "暂无" : count.stringValue();
    const bool accepted = reply.get("result").get("status").intValue() == 1;
    // A refused page-1 reply keeps what the grid shows.
    if (requested == 1 && accepted) {
        activityData.clear();
        goodsData.clear();
        bannerData.clear();
    }
    const kit::Value& modules = arrayAt(reply, "modules");
    // A page-1 reply ends the header's refresh whatever it holds. A later page ends it only if it
    // brought modules.
    if (requested == 1 || !modules.empty()) header->endRefreshing();
    if (accepted) {
        // The reading only appends, so it must follow the clearing above. Page 1 then replaces the
        // lists, and later pages extend them.
        readModules(modules);
        if (noDataView) noDataView->hidden = true;
        kit::ProgressHUD::dismiss();
        collectionView->reloadData();
    } else if (requested > 1 && page == requested) {
        // The next pull-up asks for the refused page again.
        page = requested - 1;
    }
    // Runs for every reply, refused ones included, or the footer would go on showing its refresh.
    footer->endRefreshing();
}

// Sorts the modules by their layout number: 1 holds offers, 2 goods and 3 banners. Other layouts
// are skipped. Several modules of one layout run together in reply order, and entries that are not
// dictionaries are dropped.
void ExchangeViewController::readModules(const kit::Value& modules) {
    for (const kit::Value& module : modules.arr()) {
        switch (module.get("layout").intValue()) {
            case 1:
                for (const kit::Value& g : arrayAt(module, "goods").arr()) {
                    // Offers need an id for the same reason as goods: a tap opens the detail page
                    // by it. Banners are kept without one, as they open by address.
                    if (g.isDict() && !g.get("id").isNull()) activityData.push_back(ActivityGoodsItem::fromReply(g));
                }
                break;
            case 2:
                for (const kit::Value& g : arrayAt(module, "goods").arr()) {
                    // A goods without an id could be neither shown in detail nor exchanged.
                    if (g.isDict() && !g.get("id").isNull()) goodsData.push_back(GoodsItem::fromReply(g));
                }
                break;
            case 3:
                for (const kit::Value& b : arrayAt(module, "banners").arr()) {
                    if (b.isDict()) bannerData.push_back(BannerItem::fromReply(b));
                }
                break;
            default: break;
        }
    }
}

// Handles a request that got no usable reply. The page goes back only while it still equals the
// requested number; if a pull-down has reset it to 1 meanwhile, a late failure of page 3 must not
// set it to 2.
void ExchangeViewController::failed(std::int64_t requested) {
    footer->endRefreshing();
    header->endRefreshing();
    // A failed pull-up never skips its page.
    if (requested > 1 && page == requested) page = requested - 1;
    // The notice covers the grid on a failure of any page, even when goods are already shown.
    noNetwork();
}

// Makes the notice on the first failure and reuses it afterwards, so its tap handler is added
// once. An accepted reply hides it again.
void ExchangeViewController::noNetwork() {
    if (!noDataView) {
        const kit::Rect grid = collectionView->frame();
        noDataView = NoDataView::initWithFrame({0, kNavigationHeight, grid.width, grid.height}, view(),
                                               "您的网络出问题了~");
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        // The screen owns the notice, which carries this handler; a strong pointer here would
        // close a ring and keep the screen alive.
        auto weak = weakSelf<ExchangeViewController>(this);
        tap->addTarget(this, [weak](kit::GestureRecognizer&) {
            if (auto self = weak.lock()) self->upLoadData();
        });
        noDataView->addGestureRecognizer(tap);
    }
    noDataView->showNoNetworkView();
    noDataView->hidden = false;
    noDataView->clickToRefresh();
}

void ExchangeViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // The progress display is not part of this screen's view, so it could otherwise stay up over
    // the next screen.
    kit::ProgressHUD::dismiss();
}

// ---- The head ----

int ExchangeViewController::headType() const {
    // Two questions, whether there are banners and whether there are offers, settle the four
    // types. One offer and no banners give NoBanners; two empty lists leave the coins row alone.
    if (bannerData.empty()) return activityData.empty() ? ExchangeHeadView::CoinsOnly : ExchangeHeadView::NoBanners;
    return activityData.empty() ? ExchangeHeadView::NoActivity : ExchangeHeadView::All;
}

// These heights repeat the bottom edges of the head's own frames: 53 for the row, 64 + 231 = 295
// without banners, 125 + 53 = 178 without an offer, and 189 + 231 = 420 for all. If they drift
// apart, the head overlaps the goods or leaves a gap.
double ExchangeViewController::headHeight(int type) {
    switch (type) {
        case ExchangeHeadView::CoinsOnly: return 53;
        case ExchangeHeadView::NoBanners: return 295;
        case ExchangeHeadView::NoActivity: return 178;
        default: return kFullHeadHeight;
    }
}

// Asking for the size also builds the head, so each call replaces headView with a new one made
// from the current lists.
std::optional<kit::Size> ExchangeViewController::referenceSizeForHeader(kit::CollectionView&, int) {
    if (!isLoadData) return kit::Size{0, 0};
    const int type = headType();
    loadHeadViewWithType(type);
    return kit::Size{kit::Screen::main().width, headHeight(type)};
}

// The new head starts blank, so its handlers, texts and pictures are all set again here. Only the
// carousels that the type shows are given pictures.
void ExchangeViewController::loadHeadViewWithType(int type) {
    headView = std::make_shared<ExchangeHeadView>(kit::Rect{0, 0, kit::Screen::main().width, headHeight(type)}, type);
    headerViewInit();
    if (type == ExchangeHeadView::All || type == ExchangeHeadView::NoActivity) {
        std::vector<std::string> banners;
        banners.reserve(bannerData.size());
        // Every banner is passed on, even one without a usable address, so that the carousel's
        // index stays equal to the index in bannerData.
        for (const auto& b : bannerData) banners.push_back(b.banner);
        headView->setbannerArray(std::move(banners));
    }
    if (type == ExchangeHeadView::All || type == ExchangeHeadView::NoBanners) {
        std::vector<std::string> pictures;
        pictures.reserve(activityData.size());
        // Each offer adds its picture but overwrites the labels, so the last one's text stays.
        // Three offers give three pictures under the third one's title and price, and a tap opens
        // that third offer too.
        for (const auto& offer : activityData) {
            headView->timeLab->setText(offer.timeStr);
            if (!offer.timeEndStr.empty()) headView->timeEndLab->setText(offer.timeEndStr + " 截止");
            headView->titleLab->setText(offer.titleStr);
            headView->surplusLab->setText("剩余名额" + offer.surplusStr + "个");
            headView->priceLab->setText(offer.priceStr);
            pictures.push_back(offer.goodsImgUrl);
        }
        headView->setactivityArray(std::move(pictures));
    }
}

// Connects the head to the screen and needs headView to be set already. It covers hidden parts as
// well, since they exist for every type.
void ExchangeViewController::headerViewInit() {
    auto self = std::static_pointer_cast<ExchangeViewController>(shared_from_this());
    // Both carousels report to the same method, which tells them apart by address.
    headView->bannerScroller->delegate = std::static_pointer_cast<BannerloopDelegate>(self);
    headView->activityScroller->delegate = std::static_pointer_cast<BannerloopDelegate>(self);
    auto weak = weakSelf<ExchangeViewController>(this);
    headView->mintegralBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->integralClicked();
    });
    headView->takeBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->recordClicked();
    });
    headView->mintegralNumberLab->setText(assets);
    headView->takeNumberLab->setText(exRecord);
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(this, [weak](kit::GestureRecognizer&) {
        if (auto s = weak.lock()) s->toActivityGoods();
    });
    headView->activityView->addGestureRecognizer(tap);
    headView->activityView->userInteractionEnabled = true;
}

std::shared_ptr<kit::CollectionReusableView> ExchangeViewController::viewForSupplementary(kit::CollectionView& view,
                                                                                          const std::string& kind,
                                                                                          const kit::IndexPath& ip) {
    // A reused view may still carry an earlier head, which would show beneath the new one, so it
    // is emptied first.
    auto reusable = view.dequeueReusableSupplementaryView(kind, kHeadId, ip);
    // The loop runs over a copy, as each removal changes the view's own list.
    const auto shown = reusable->subviews();
    for (const auto& old : shown) old->removeFromSuperview();
    if (headView) reusable->addSubview(headView);
    return reusable;
}

// ---- The grid ----

int ExchangeViewController::numberOfItems(kit::CollectionView&, int) { return int(goodsData.size()); }

std::shared_ptr<kit::CollectionViewCell> ExchangeViewController::cellForItem(kit::CollectionView& view,
                                                                             const kit::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<ExchangeCell>(view.dequeueReusableCell(kGoodsCellId, ip));
    if (!cell) return view.dequeueReusableCell(kGoodsCellId, ip);
    cell->backgroundColor = kit::Color::white();
    cell->layer().borderWidth = 0.5;
    cell->layer().borderColor = colorWithHexString("a8a8a8", 0.3);
    // An index outside the list leaves the cell's content as it was instead of reading past the
    // end.
    if (ip.item() >= 0 && std::size_t(ip.item()) < goodsData.size()) cell->reloadData(goodsData[std::size_t(ip.item())]);
    return cell;
}

// ---- Taps ----

void ExchangeViewController::didSelectItem(kit::CollectionView&, const kit::IndexPath& ip) {
    if (ip.item() >= 0 && std::size_t(ip.item()) < goodsData.size()) openGoods(goodsData[std::size_t(ip.item())].goodsID);
}

// Serves both the grid and the offer. The id is set before the push, so it is there when the new
// screen loads. Without a navigation controller nothing opens.
void ExchangeViewController::openGoods(const std::string& goodsID) {
    auto screen = std::make_shared<GoodsViewController>();
    screen->goods_id = goodsID;
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

// Any tap in the offer's carousel opens the same offer, whatever the index. A banner tap uses the
// index to find its address.
void ExchangeViewController::cycleScrollView(Bannerloop& carousel, int index) {
    if (headView && &carousel == headView->activityScroller.get()) {
        toActivityGoods();
        return;
    }
    if (index < 0 || std::size_t(index) >= bannerData.size()) return;
    const std::string& address = bannerData[std::size_t(index)].adUrl;
    if (address.rfind("http", 0) != 0) return;
    auto page = std::make_shared<AdvertViewController>();
    page->adUrl = address;
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void ExchangeViewController::toActivityGoods() {
    if (activityData.empty()) return;
    // The last offer is the one whose text the head shows.
    openGoods(activityData.back().goodsID);
}

void ExchangeViewController::integralClicked() {
    // A true result ends the tap here, before the user's id is read for the page's address.
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    auto page = std::make_shared<AdvertViewController>();
    page->titleName = "托凡币";
    page->adUrl = webBase() + "/car_icon.html?userId=" + Users::getUID();
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void ExchangeViewController::recordClicked() {
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<RecordViewController>(), true);
}

}  // namespace client
