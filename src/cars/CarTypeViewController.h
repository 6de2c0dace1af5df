#pragma once
// "车型选择": the signed-in user adds a car series to the car types they
// follow.  The brand index of the car-list cache; a brand's series slide in
// from the right; a tapped series is followed at once (no duplicates, at most
// ten), the opener hears of it and the certification screen is pushed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TableView.h"
#include "src/session/CarListCache.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/Letterrail.h"
#include "src/ui/NoCarView.h"
#include "src/ui/NoDataView.h"

namespace client {

class CarTypeViewController : public BaseViewController,
                              public LetterrailDelegate,
                              public kit::GestureRecognizerDelegate {
public:
    static constexpr std::int64_t kMostFollowed = 10;
    // How far right of its shown place a released panel must be to slide out.
    static constexpr double kHideDistance = 80;
    using CarBlock = std::function<void(std::int64_t carID, const std::string& carType, const std::string& carImgUrl)>;

    std::string_view className() const override { return "CarTypeViewController"; }
    void viewDidLoad() override;

    // Set by the opener: how many types the user follows, and who hears of a follow.
    std::int64_t carCoutn = 0;
    CarBlock carBlock;

    CarBrandSections brands;
    std::vector<std::string> carManufacturerArr;
    kit::Value carInfoArr = kit::Value::array();
    std::string carImgUrl;
    std::int64_t carID = 0;
    std::string carType;
    double rightCenter = 0;

    std::shared_ptr<Letterrail> carTableView;
    std::shared_ptr<kit::TableView> rightTableView;
    std::shared_ptr<NoCarView> notCarView;
    std::shared_ptr<NoDataView> noNetworkView;

    void loadData();
    void loadBrandAllCarWithBiz_id(const std::string& brandId);
    // Follows the series of the row, unless it is followed already or the limit is reached.
    void followSeries(const kit::Value& series);
    void showCar();
    void hideCar();
    void panGestuan(kit::PanGestureRecognizer& pan);

    // LetterrailDelegate (both tables)
    std::vector<std::string> sectionIndexTitlesForABELTableView(Letterrail& rail) override;
    std::string titleString(int section) override;
    int numberOfSections(kit::TableView& table) override;
    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<std::string> titleForHeader(kit::TableView& table, int section) override;
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& table, int section) override;
    std::optional<double> heightForFooter(kit::TableView& table, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView& table, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& ip) override;

    // GestureRecognizerDelegate
    bool shouldBegin(kit::GestureRecognizer& recognizer) override;

private:
    void initView();
    bool isBrandTable(const kit::TableView& table) const;
    void showBrands(const CarBrandSections& sections);
    void showNoNetwork();
    void followed(const kit::Value& reply);

    std::shared_ptr<CarListCache> carList_;
    kit::ObserverToken hideViewObserver_;
    // Only the reply of the latest tapped brand is shown.
    std::uint64_t seriesRequest_ = 0;
};

}  // namespace client
