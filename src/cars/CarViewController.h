#pragma once
// The car tab's root: a two-page pager under a segment ("条件选车",
// "品牌选车"), a search button, the brand index with its sliding series
// panel on the second page, and the floating compare button.

#include <cstdint>
#include <memory>
#include <string>

#include "src/cars/CarBrandIndex.h"
#include "src/cars/CarSeriesPanel.h"
#include "src/ui/BaseScrollView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/CompareView.h"
#include "src/ui/Letterrail.h"
#include "src/ui/NoDataView.h"
#include "src/ui/RovoSegment.h"

namespace client {

class CarConditionView;

class CarViewController : public BaseViewController,
                          public CarSeriesPanel,
                          public RovoSegmentDelegate,
                          public PkDelegate {
public:
    static constexpr const char* kPageName = "Car_Home_Page";

    std::string_view className() const override { return "CarViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    std::shared_ptr<RovoSegment> segment;
    std::shared_ptr<kit::Button> searchButton;
    std::shared_ptr<BaseScrollView> rootScroll;
    std::shared_ptr<kit::View> rootView;
    std::shared_ptr<CarConditionView> conditionView;
    std::shared_ptr<kit::View> carBrandView;
    std::shared_ptr<Letterrail> carTableView;
    std::shared_ptr<CompareView> compareView;

    // The brand sections (from the car-list cache); the tapped brand's
    // series are the panel's.
    CarBrandIndex brands;
    // The brand index's retry view, made by its first failed load.
    std::shared_ptr<NoDataView>& noNetworkView = brands.noDataView;

    void loadData();
    void searchAction();

    // RovoSegmentDelegate, PkDelegate
    void selectIndex(std::int64_t index) override;
    void toPkSelctPage() override;

    // The segment's slider follows the pager.
    void scrollViewDidScroll(kit::ScrollView& scroll) override;

protected:
    // A series row: its page.
    void didSelectSeries(const kit::Value& series) override;

private:
    static double screenWidth();
    // The two pages' height, between the navigation bar and the tab bar.
    static double pageHeight();
    void initView();
    void buildBrandPage();
    void refreshCompareCount();
};

}  // namespace client
