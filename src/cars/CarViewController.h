#pragma once
// The car tab's root: a two-page pager under a segment ("条件选车",
// "品牌选车"), a search button, the brand index with its sliding series
// panel on the second page, and the floating compare button.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TableView.h"
#include "src/session/CarListCache.h"
#include "src/ui/BaseScrollView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/CompareView.h"
#include "src/ui/Letterrail.h"
#include "src/ui/NoCarView.h"
#include "src/ui/NoDataView.h"
#include "src/ui/RovoSegment.h"

namespace client {

class CarConditionView;

class CarViewController : public BaseViewController,
                          public LetterrailDelegate,
                          public RovoSegmentDelegate,
                          public PkDelegate,
                          public kit::GestureRecognizerDelegate {
public:
    static constexpr const char* kPageName = "Car_Home_Page";
    // How far right of its shown place a released panel must be to slide out.
    static constexpr double kHideDistance = 80;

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
    std::shared_ptr<kit::TableView> rightTableView;
    std::shared_ptr<NoCarView> notCarView;
    std::shared_ptr<NoDataView> noNetworkView;
    std::shared_ptr<CompareView> compareView;

    // Brand sections (from the car-list cache) and the tapped brand's series.
    CarBrandSections brands;
    std::vector<std::string> carManufacturerArr;
    kit::Value carInfoArr = kit::Value::array();
    double rightCenter = 0;

    void loadData();
    void loadBrandAllCarWithBiz_id(const std::string& brandId);
    void showCar();
    void hideCar();
    void panGestuan(kit::PanGestureRecognizer& pan);
    void searchAction();

    // RovoSegmentDelegate, PkDelegate
    void selectIndex(std::int64_t index) override;
    void toPkSelctPage() override;

    // LetterrailDelegate (both tables)
    std::vector<std::string> sectionIndexTitlesForABELTableView(Letterrail& rail) override;
    std::string titleString(int section) override;
    void scrollerEnabled() override;
    void scrollerDisable() override;
    int numberOfSections(kit::TableView& table) override;
    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<std::string> titleForHeader(kit::TableView& table, int section) override;
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& table, int section) override;
    std::optional<double> heightForFooter(kit::TableView& table, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView& table, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& ip) override;
    void scrollViewDidScroll(kit::ScrollView& scroll) override;

    // GestureRecognizerDelegate
    bool shouldBegin(kit::GestureRecognizer& recognizer) override;

private:
    void initView();
    void buildBrandPage();
    bool isBrandTable(const kit::TableView& table) const;
    void showBrands(const CarBrandSections& sections);
    void showNoNetwork();
    void refreshCompareCount();

    std::shared_ptr<CarListCache> carList_;
    kit::ObserverToken hideViewObserver_;
    // Only the reply of the latest tapped brand is shown.
    std::uint64_t seriesRequest_ = 0;
};

}  // namespace client
