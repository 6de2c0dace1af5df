#pragma once
// The first screen of the car choosing flow ("车型选择"): the A-Z brand index
// read through the car-list cache, with the "我的收藏" entrance above it.
// Another screen opens it with a chooseStyle (router target "carChoose") and
// gets the series or model picked further down back through
// CarChoiceRouting.

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/session/CarListCache.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/Letterrail.h"
#include "src/ui/NoDataView.h"

namespace client {

class CarChooseController : public BaseViewController, public LetterrailDelegate {
public:
    static constexpr double kEntranceHeight = 50;
    static constexpr double kSectionHeaderHeight = 30;

    std::string_view className() const override { return "CarChooseController"; }
    void viewDidLoad() override;

    int chooseStyle = 0;
    kit::Value carBrandListArr = kit::Value::array();
    std::vector<std::string> indexArr;
    std::shared_ptr<kit::View> entranceView;
    std::shared_ptr<Letterrail> carTableView;
    // Made by the first failed load and reused.
    std::shared_ptr<NoDataView> noDataView;

    void setChooseStyle(int style) { chooseStyle = style; }
    // The brand list through the car-list cache (the file, or one request).
    void loadData();
    // The favourites entrance: the login gate, then the favourites picker.
    void openCollection();

    std::vector<std::string> sectionIndexTitlesForABELTableView(Letterrail& rail) override;
    std::string titleString(int section) override;
    int numberOfSections(kit::TableView& table) override;
    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<std::string> titleForHeader(kit::TableView& table, int section) override;
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& table, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView& table, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& ip) override;

private:
    void buildEntrance();
    void showBrands(const CarBrandSections& sections);
    void showNoNetwork();
    const kit::Value* brandAt(const kit::IndexPath& ip) const;

    std::shared_ptr<CarListCache> carList_;
};

}  // namespace client
