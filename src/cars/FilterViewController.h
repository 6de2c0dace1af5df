#pragma once
// The series matching the condition search, page by page, with a side panel
// of a series' matching models grouped by engine.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/TableView.h"
#include "src/cars/FilterTableViewCell.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadStateHeader.h"

namespace client {

class FilterViewController : public BaseViewController,
                             public kit::TableViewDataSource,
                             public kit::TableViewDelegate,
                             public kit::GestureRecognizerDelegate,
                             public CellEventDelegate {
public:
    std::string_view className() const override { return "FilterViewController"; }

    std::string minPrice;
    std::string maxPrice;
    kit::Value condsArr;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void upLoadData();
    void loadMoreData();
    void showRightTab();
    void hideRightTab();
    bool panelOpen() const;

    // Table and cell events.
    int numberOfSections(kit::TableView& t) override;
    int numberOfRows(kit::TableView& t, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& t, int section) override;
    std::optional<double> heightForFooter(kit::TableView& t, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView& t, int section) override;
    void didSelectRow(kit::TableView& t, const kit::IndexPath& ip) override;
    void scrollViewDidScroll(kit::ScrollView& s) override;
    bool shouldBegin(kit::GestureRecognizer& g) override;
    void toCarinfo(kit::Button& button) override;
    void toSelectCar(kit::Button& button) override;

    std::shared_ptr<kit::TableView> tableView;
    std::shared_ptr<kit::TableView> rightTab;
    std::shared_ptr<kit::Button> closeBtn;
    std::shared_ptr<kit::View> maskView;
    std::shared_ptr<NoDataView> noDataView;
    std::shared_ptr<TugloadStateHeader> header;
    std::shared_ptr<TugloadBackNormalFooter> footer;
    kit::Value dataSource = kit::Value::array();
    kit::Value carStyleData = kit::Value::array();
    std::int64_t page = 1;
    std::string titleStr;
    double rightCenter = 0;

    // The panel's drag: one step with the horizontal translation since the last step.
    void panRightTab(kit::GestureRecognizer::State state, double translationX);

private:
    void loadData();
    void loaded(std::int64_t requestPage, const kit::Value& reply);
    void failed(std::int64_t requestPage);
    std::optional<std::size_t> sectionOf(const kit::Button& button) const;

    // Only the newest request may write the list: a pull-down while a page
    // is on its way makes that page's reply stale.
    std::uint64_t requestSerial_ = 0;
    double lastPanX_ = 0;
    kit::ObserverToken hideObservation_;
};

}  // namespace client
