#pragma once
// One channel's feed: an optional banner carousel, then the items (common,
// image-news and group cells), a pull-down refresh, an early-loading footer
// and an empty state.  It loads nothing itself: the host asks for pages and
// hands each reply block to setData, and every tap goes to the host with a
// code (0 article, 1 web page, 2 live room, 3 post, 5 image news, 6 group).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/CollectionView.h"
#include "src/news/HomeNewsFlowLayout.h"
#include "src/news/WKPageCell.h"
#include "src/ui/Bannerloop.h"
#include "src/ui/BannerloopDelegate.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadFrameBackFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace client {

class HomeNewsView : public WKPageCell,
                     public kit::CollectionViewDataSource,
                     public kit::CollectionViewDelegate,
                     public BannerloopDelegate {
public:
    static constexpr double kEarlyLoad = 300;

    // A page of the news tab, sized under the bars.
    static std::shared_ptr<HomeNewsView> initWithIdentifier(const std::string& identifier);
    static std::shared_ptr<HomeNewsView> initWithFrame(const kit::Rect& frame, const std::string& identifier);
    HomeNewsView(const kit::Rect& frame, std::string identifier);
    std::string_view className() const override { return "HomeNewsView"; }

    std::shared_ptr<kit::CollectionView> collection;
    std::shared_ptr<HomeNewsFlowLayout> flowLayout;
    std::shared_ptr<TugloadFrameHeader> header;
    std::shared_ptr<TugloadFrameBackFooter> footer;
    // Made on first use.
    std::shared_ptr<NoDataView> noNetworkView;
    // The number of the last page asked for, from 1.
    std::int32_t currentPage = 1;

    // {"banners": [...], "newsList": [...]}; anything else counts as empty.
    void setData(const kit::Value& block);
    bool hasBanners() const { return !bannerDataSource.empty(); }
    // The carousel of the banner row, while it is on screen.
    std::shared_ptr<Bannerloop> bannerCarousel();

    std::shared_ptr<kit::ScrollView> pageList() const override { return collection; }
    void beginPullRefresh() override;

    void dropView();
    void loadMore();

    int numberOfItems(kit::CollectionView& view, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& view, const kit::IndexPath& ip) override;
    std::optional<kit::Size> sizeForItem(kit::CollectionView& view, const kit::IndexPath& ip) override;
    std::optional<kit::EdgeInsets> insetForSection(kit::CollectionView& view, int section) override;
    void didSelectItem(kit::CollectionView& view, const kit::IndexPath& ip) override;
    void cycleScrollView(Bannerloop& carousel, int index) override;

    // The zoom frame sent with a tap on a picture view of this page.
    kit::Value zoomFrame(const kit::View& picture, double width, double height) const;

private:
    void mainLayout();
    void showEmptyState();
    void tell(std::int64_t code, const kit::Value& uiInfo, const kit::Value& data);
};

}  // namespace client
