#pragma once
// "我的收藏": the signed-in user's favourites.  This build holds its car
// pages: a pager with the collected series and the collected models under a
// two-title segment, each list paged from the car-data service 15 rows at a
// time.  Subclasses replace the views (initView, initExtraView) and what a
// row tap does (pushToNextControllerWithType); more kinds of favourites
// and the edit controls are added the same way.

#include <cstdint>
#include <map>
#include <memory>

#include "kit/ui/ScrollView.h"
#include "src/cars/CarCollectView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/RovoSegment.h"

namespace client {

class MyCollectController : public BaseViewController,
                            public HotViewDelegate,
                            public RovoSegmentDelegate,
                            public virtual kit::ScrollViewDelegate {
public:
    static constexpr std::size_t kPageSize = 15;
    static constexpr double kSegmentBarHeight = 40;

    std::string_view className() const override { return "MyCollectController"; }

    // The horizontal pager and the segment above it (absent where a subclass shows one list).
    std::shared_ptr<kit::ScrollView> scroll;
    std::shared_ptr<RovoSegment> segment;
    std::shared_ptr<kit::View> segmentBar;
    // Collected series (type 3) and collected models (type 4).
    std::shared_ptr<CarCollectView> seriesCollectView;
    std::shared_ptr<CarCollectView> carCollectView;

    // Title, navigation view, then initView and initExtraView.
    void viewDidLoad() override;
    // The lists.
    virtual void initView();
    // What sits around the lists: the segment bar.
    virtual void initExtraView();

    // The lists' requests for a page.
    void dropViewDidBeginRefreshing(std::int64_t listType) override;
    void loadMoreData(std::int64_t listType) override;
    // A row: the series screen for a collected series, else the model's parameters.
    void pushToNextControllerWithType(std::int64_t type, const kit::Value& uiInfo, const kit::Value& dataInfo) override;

    // A segment title: the pager jumps to that page.
    void selectIndex(std::int64_t index) override;
    // The pager moves the segment's marker.
    void scrollViewDidScroll(kit::ScrollView& s) override;

protected:
    // A list of the given type in frame, added to parent, with this screen as its host.
    std::shared_ptr<CarCollectView> makeList(const kit::Rect& frame, std::int64_t listType,
                                             const std::shared_ptr<kit::View>& parent);
    // The pager under the segment bar, holding the series and the model list.
    void buildCarPages();
    // The white bar with the two titles "车系" and "车型".
    void buildSegmentBar();
    std::shared_ptr<CarCollectView> listOfType(std::int64_t listType) const;

private:
    void requestPage(const std::shared_ptr<CarCollectView>& list);
    void pageArrived(CarCollectView& list, std::int64_t page, const kit::Value& reply);
    void pageFailed(CarCollectView& list, std::int64_t page);

    // Only a list's newest request may write it: a pull-down while a later
    // page is on its way makes that page stale.
    std::map<std::int64_t, std::uint64_t> requestSerial_;
};

}  // namespace client
