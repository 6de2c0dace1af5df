#pragma once
// The comparison table: a frozen column of parameter names under group
// headings, one 100-point value column per model beside it, and a head row
// with each model's name and its collect, ask and close buttons, then the
// add column.  The head row and the value columns scroll sideways together;
// the names and the values scroll up and down together.  The only screen of
// the car half that turns to landscape.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/DeviceOrientation.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "src/compare/CarCompareData.h"
#include "src/compare/CarCompareHeadView.h"
#include "src/compare/CarDiffrentParaView.h"
#include "src/compare/CarDiffrentParaViewDelegate.h"
#include "src/session/CompareData.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/NoDataView.h"
#include "src/ui/PopCarIdDelegate.h"
#include "src/ui/ZanButton.h"

namespace client {

class CarCompareController : public BaseViewController,
                             public kit::TableViewDataSource,
                             public kit::TableViewDelegate,
                             public CarDiffrentParaViewDelegate,
                             public popCarIdDelegate {
public:
    static constexpr double kNameWidth = 75;
    static constexpr double kColumnWidth = 100;
    static constexpr double kHeadHeight = 125;
    static constexpr double kRowHeight = 50;
    static constexpr double kHeaderHeight = 25;
    static constexpr std::size_t kMaxModels = std::size_t(CompareData::kMaxModels);
    static constexpr int kCloseTagBase = 200;
    static constexpr const char* kPageName = "Car_Compare_Page";

    std::string_view className() const override { return "CarCompareController"; }

    // Set by the opener: 0 all models of a series, 1 the models of carIDs.
    std::int64_t compareType = 0;
    std::string carSeriesID;
    std::string carSeriesName;
    kit::Value carIDs = kit::Value::array();

    CarCompareData data;

    std::shared_ptr<kit::View> backView;
    std::shared_ptr<kit::View> topView;
    std::shared_ptr<ZanButton> allCompareBtn;
    std::shared_ptr<ZanButton> difCompareBtn;
    std::shared_ptr<kit::ScrollView> carHeadScroll;
    std::shared_ptr<kit::TableView> titleTable;
    std::shared_ptr<kit::ScrollView> contentScroll;
    std::shared_ptr<kit::TableView> contentTable;
    std::shared_ptr<kit::ActivityIndicator> activityView;
    std::shared_ptr<NoDataView> noNetView;
    std::shared_ptr<kit::Button> leftGoBtn;
    std::shared_ptr<kit::Button> rightGoBtn;
    std::shared_ptr<kit::Button> toTopBtn;
    std::shared_ptr<kit::Button> orientationBtn;
    std::shared_ptr<kit::Button> h_orientationBtn;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedOrientations() const override { return kit::Orientation::All; }

    // The add column, made on the first rebuild.
    const std::shared_ptr<CarCompareHeadView>& addCarsView();
    // The report pop-up, made on the first long press.
    const std::shared_ptr<CarDiffrentParaView>& diffParaView();
    bool hasAddCarsView() const { return addCarsView_ != nullptr; }
    bool hasDiffParaView() const { return diffParaView_ != nullptr; }

    void clickRefresh();
    void requestCarData();
    void requestSeriesData();
    // Rebuilds the lists, the heads, the tables and the widths from data.dataArray.
    void proceedData();
    void allCompareAction();
    void difCompareAction();
    void deleteModel(int tag);
    void leftGoAction();
    void rightGoAction();
    void toTopAction();
    void addCompareCar();
    void collect(const std::shared_ptr<CarCompareHeadView>& head);
    void ask(const std::shared_ptr<CarCompareHeadView>& head);
    void selectedAction(kit::GestureRecognizer& press);
    void showDiffrentParaView(int column, const kit::IndexPath& position);
    void orientationClicked();
    void h_orientationClicked();
    void orientationChanged();

    void reportCarID(std::int64_t carID, const std::string& paraName) override;
    bool popCarIDWithArr(const kit::Value& ids) override;
    void updateCarInfoTabel() override {}

    // ---- Tables ----
    int numberOfSections(kit::TableView& table) override;
    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override { return kRowHeight; }
    std::optional<double> heightForHeader(kit::TableView&, int) override { return kHeaderHeight; }
    std::optional<double> heightForFooter(kit::TableView&, int) override { return 0.00001; }
    std::shared_ptr<kit::View> viewForHeader(kit::TableView& table, int section) override;
    void scrollViewDidScroll(kit::ScrollView& scroll) override;

private:
    std::shared_ptr<CarCompareController> self();
    double contentWidth() const { return double(data.modelCount()) * kColumnWidth + kColumnWidth; }
    void initTopView();
    void initTitleView();
    void initContentView();
    void initOtherView();
    void showNoNetwork();
    void resetHeadData();
    void startLoading();
    void replyArrived(const kit::Value& reply, const char* listKey, bool landscapeAtSend);
    void setAddColumnEnabled(bool enabled);
    void setModeLooks();
    void reloadTables();
    // The heads, tables and widths after the lists changed.
    void refreshViews();
    void layoutPortrait();
    void layoutLandscape();
    void placeArrows();
    void setOffsetIfChanged(kit::ScrollView& scroll, kit::Point offset);

    std::shared_ptr<CarCompareHeadView> addCarsView_;
    std::shared_ptr<CarDiffrentParaView> diffParaView_;
    kit::ObserverToken orientationObserver_;
};

}  // namespace client
