#pragma once
// The screen of one car series: pictures, name and guide price, and the
// models by model year priced for the person's city.  The city comes from
// the device's location matched against the area list, or from the city
// panel and its search; every decided city asks for the series again.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/services/LocationServices.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "src/cars/CollectToggle.h"
#include "src/session/CollectionData.h"
#include "src/cars/CustomSearchBar.h"
#include "src/cars/SeriesCity.h"
#include "src/cars/SeriesModels.h"
#include "src/cars/YearSelectBtn.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/CompareView.h"
#include "src/ui/Letterrail.h"
#include "src/ui/NavView.h"
#include "src/ui/NoCarView.h"
#include "src/ui/PopCarIdDelegate.h"

namespace client {

class CarInfoViewController : public BaseViewController,
                              public LetterrailDelegate,
                              public SelectYearDelegate,
                              public PkDelegate,
                              public popCarIdDelegate,
                              public NavCloseDelegate,
                              public CustomSearchBarOwner,
                              public kit::LocationManagerDelegate,
                              public kit::GestureRecognizerDelegate {
public:
    static constexpr const char* kLocating = "当前定位城市：定位中";
    static constexpr const char* kLocateFailed = "当前定位城市：定位失败";
    static constexpr const char* kLocatedPrefix = "当前定位城市：";
    static constexpr double kPanelX = 96;
    static constexpr double kPanelMove = 0.3;
    // How far right a drag must carry the panel or the city column to put it away.
    static constexpr double kPanelDragAway = 50;
    static constexpr double kColumnDragAway = 30;

    std::string_view className() const override { return "CarInfoViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Set by the opener.
    std::string carID;
    std::string car_seriesNameStr;
    std::string car_seriesPriceStr;

    // The last series reply read; nothing before the first.
    std::optional<SeriesModels> series;
    bool is_loadAll = true;
    std::int64_t loadIndex = 0;
    std::string imgUrl;

    // City state.
    SeriesCity city;
    int _cityID = SeriesCity::kDefaultCityId;
    std::optional<std::string> _locationCity;
    bool _loadCityEnd = false;
    std::shared_ptr<kit::LocationManager> locationManager;

    std::shared_ptr<kit::TableView> carInfoTab;
    std::shared_ptr<NoCarView> notCarView;
    std::shared_ptr<kit::Button> collectBtn;
    std::shared_ptr<kit::Button> locationBtn;
    std::shared_ptr<CompareView> compareView;
    std::shared_ptr<YearSelectBtn> yearBtn;
    std::shared_ptr<kit::ScrollView> imgScrollView;
    std::shared_ptr<kit::View> _lineView;
    std::shared_ptr<kit::Button> clubBtn;
    std::shared_ptr<kit::View> maskView;
    std::shared_ptr<kit::View> areaView;
    std::shared_ptr<kit::Label> locationLab;
    std::shared_ptr<Letterrail> areaTableView;
    std::shared_ptr<kit::TableView> cityTable;
    std::shared_ptr<CustomSearchBar> searchBar;
    kit::Value cityArr = kit::Value::array();
    std::vector<std::string> resultFileterArry;

    // The models the list shows now.
    const kit::Value& shownModels() const;
    // The row's title: the model name without the series name and one blank.
    static std::string rowTitle(const std::string& modelName, const std::string& seriesName);

    void loadData();
    void loadAllData();
    void loadAreaData();
    void startLocation();
    void showlocationError();
    void clickedLocationCity();
    void locationBtnClicked();
    void showRightTab();
    void hideRightTab();
    void showRightTab2();
    void hideRightTab2();
    // One step of a drag on the panel or the city column.
    void panGestuan(kit::PanGestureRecognizer& pan);
    void serarchClicked();
    void collectClicked();
    void clubClicked();
    void paramsClicked();
    void onCompare(const kit::IndexPath& ip, kit::Button& button);
    void onPrice(const kit::IndexPath& ip);
    void onAsk(const kit::IndexPath& ip);

    // Delegates.
    void selectYearBtnIndex(int index, kit::Button& button) override;
    void toPkSelctPage() override;
    void updateCarInfoTabel() override;
    void closeEvent(kit::Button& closeBtn) override;
    void locationManagerDidUpdate(kit::LocationManager& manager, const kit::Coordinate& location) override;
    void locationManagerDidFail(kit::LocationManager& manager, int code) override;
    void customSearchInputText(CustomSearchBar& bar, const std::string& text) override;
    int searchBarNumberOfRowInSection() override;
    std::string searchBarTitleForRow(int row) override;
    void searchBarDidSelectRow(CustomSearchBar& bar, int row) override;
    std::vector<std::string> sectionIndexTitlesForABELTableView(Letterrail& rail) override;
    std::string titleString(int section) override;
    bool shouldBegin(kit::GestureRecognizer& recognizer) override;

    int numberOfSections(kit::TableView& table) override;
    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<std::string> titleForHeader(kit::TableView& table, int section) override;
    std::optional<double> heightForHeader(kit::TableView& table, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView& table, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& ip) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scroll) override;

private:
    // Slides the province panel (with its mask) or the city column in or out.
    void movePanel(bool shown);
    void moveCityColumn(bool shown);
    void initView();
    void buildPanel();
    void addDragAway(const std::shared_ptr<kit::View>& target);
    void readSeries(const kit::Value& reply);
    void reloadList();
    // Reloads the rows, keeping the room below the last row and where the list was scrolled.
    void reloadRows();
    std::shared_ptr<kit::View> makeHeader();
    // The pictures of the series full-screen from the index'th; on closing,
    // the strip shows the picture the viewer showed last.
    void showPictures(int index);
    void showStripPage(int page);
    void fillClubButton(const std::shared_ptr<kit::View>& header);
    void takeAreaList(const kit::Value& reply);
    // A city the person decided on: shown, used and asked for at once.
    void applyCity(const std::string& name, std::optional<int> id);
    void setCityTitle(const std::string& name);
    void locationEnded();
    void applyGeocode(std::uint64_t attempt, const std::optional<std::vector<kit::Placemark>>& placemarks);
    const kit::Value* modelAt(const kit::IndexPath& ip) const;

    std::uint64_t attempt_ = 0;
    bool pickedSinceAttempt_ = false;
    bool areaRequested_ = false;
    // Series collect op 1 / delete op 7; model collect op 2 / delete op 8.
    CollectToggle collect_{CollectToggle::Ops{1, 7, [](const std::string& id, bool collected) {
        if (collected) {
            CollectionData::collectSeriesCarID(id);
        } else {
            CollectionData::removeSeriesCarCollect({id});
        }
    }}};
};

}  // namespace client
