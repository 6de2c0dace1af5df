#pragma once
// "托凡商城", the goods mall: one scrolling grid with a head of banners, the
// coins row and the limited activity offer, then the goods two to a line.
// Browsing needs no sign-in; the coins page, the records and exchanging do.
// Pages load on the pull-down (page 1, module 0) and the pull-up (the next
// page, module 2).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/CollectionView.h"
#include "src/credits/ActivityGoodsItem.h"
#include "src/credits/BannerItem.h"
#include "src/credits/ExchangeHeadView.h"
#include "src/credits/GoodsItem.h"
#include "src/ui/BannerloopDelegate.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace client {

class ExchangeViewController : public BaseViewController,
                               public kit::CollectionViewDataSource,
                               public kit::CollectionViewDelegate,
                               public BannerloopDelegate {
public:
    static constexpr double kFullHeadHeight = 420;
    static constexpr double kCellHeight = 235;
    static constexpr double kGap = 16;

    std::string_view className() const override { return "ExchangeViewController"; }

    std::vector<ActivityGoodsItem> activityData;
    std::vector<GoodsItem> goodsData;
    std::vector<BannerItem> bannerData;
    std::int64_t page = 1;
    std::int64_t module_id = 0;
    std::string assets;
    std::string exRecord;
    bool isLoadData = false;
    double exchangeHead = kFullHeadHeight;
    std::shared_ptr<ExchangeHeadView> headView;
    std::shared_ptr<kit::CollectionView> collectionView;
    std::shared_ptr<NoDataView> noDataView;
    std::shared_ptr<TugloadFrameHeader> header;
    std::shared_ptr<TugloadBackNormalFooter> footer;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void upLoadData();
    void loadMoreData();
    void loadNetworkData();
    void noNetwork();
    // The head's type for the lists now (see ExchangeHeadView), and its height.
    int headType() const;
    static double headHeight(int type);
    void loadHeadViewWithType(int type);

    // Taps.
    void toActivityGoods();
    void integralClicked();
    void recordClicked();

    // kit::CollectionViewDataSource / kit::CollectionViewDelegate
    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, const kit::IndexPath&) override;
    std::shared_ptr<kit::CollectionReusableView> viewForSupplementary(kit::CollectionView&, const std::string& kind,
                                                                      const kit::IndexPath&) override;
    std::optional<kit::Size> referenceSizeForHeader(kit::CollectionView&, int section) override;
    void didSelectItem(kit::CollectionView&, const kit::IndexPath&) override;
    // BannerloopDelegate
    void cycleScrollView(Bannerloop& carousel, int index) override;

private:
    void initView();
    void headerViewInit();
    void loaded(std::int64_t requested, const kit::Value& reply);
    void failed(std::int64_t requested);
    void readModules(const kit::Value& modules);
    void openGoods(const std::string& goodsID);
};

}  // namespace client
