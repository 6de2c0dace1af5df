#pragma once
// "关注车型": the signed-in user's followed car types (at most ten), each with
// its certification status, one of them the default car.  A row folds open
// the certification panel; its radio button makes it the default; a swipe
// deletes it; the add button opens the car-type picker.  The list lives on
// the server and is fetched on every appearance; the user defaults keep a
// copy of the last one ("userCarInfo"), which the rows are built from.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "src/cars/CarCertifyPhoto.h"
#include "src/cars/CarFolderTable.h"
#include "src/cars/CarFriendView.h"
#include "src/cars/CarItem.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/NoDataView.h"

namespace client {

class CarListViewController : public BaseViewController,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate {
public:
    static constexpr const char* kPageName = "Car_Attention_Page";
    static constexpr std::size_t kMostFollowed = 10;
    using CarBlock = std::function<void(const std::string& carID, const std::string& carName, const std::string& carImg)>;

    std::string_view className() const override { return "CarListViewController"; }
    kit::StatusBarStyle preferredStatusBarStyle() const override { return kit::StatusBarStyle::LightContent; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Set by the opener: told of a new default car; the list wants a rebuild.
    CarBlock carBlock;
    bool refreshCarListArr = false;
    // The type just followed through the picker.
    std::int64_t carID = 0;

    std::vector<CarItem> carListArr;
    bool is_cert_status = false;
    std::int64_t certificationCarID = 0;
    std::string _cID;
    std::string _cName;
    std::string _cImg;

    std::shared_ptr<CarFolderTable> tableView;
    std::shared_ptr<CarFriendView> carView;
    std::shared_ptr<NoDataView> noDataView;
    std::shared_ptr<kit::ImageView> statusImg;
    std::shared_ptr<kit::Label> countLabel;
    std::shared_ptr<kit::Button> addButton;
    std::shared_ptr<CarCertifyPhoto> photo;

    // The server's list (op 5), then a rebuild.
    void getCert_car_types();
    // Rebuilds the rows from the stored copy.
    void getLocalityCert_car_types();
    void noNetwork();
    void selectCar();
    // The radio button of the row in `section`.
    void setDefault(int section);
    void setDefaultsCar();
    void certificationClicked();
    // A swipe's delete of the row in `section`.
    void deleteCar(int section);

    // Table
    int numberOfSections(kit::TableView& table) override;
    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    bool canEditRow(kit::TableView& table, const kit::IndexPath& ip) override;
    void commitEditingStyle(kit::TableView& table, kit::TableViewCellEditingStyle style,
                            const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& table, int section) override;
    std::optional<double> heightForFooter(kit::TableView& table, int section) override;
    std::shared_ptr<kit::View> viewForFooter(kit::TableView& table, int section) override;
    std::optional<std::string> titleForDeleteConfirmationButton(kit::TableView& table,
                                                                const kit::IndexPath& ip) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& ip) override;

private:
    // The followed-car operation's kinds; cert_type is always the car owner's.
    static constexpr int kOwnerCert = 1;
    static constexpr int kCertifyOp = 2;
    static constexpr int kUnfollowOp = 3;
    static constexpr int kDefaultOp = 4;
    static constexpr int kListOp = 5;
    static constexpr double kSectionGap = 10;
    // The panel's photo while nothing is chosen.
    static constexpr const char* kPanelAddPicture = "us_cer_btn_add";

    void initView();
    void buildBands();
    void showEmpty();
    void openPanel(int section);
    void endLoading();
    void applyListReply(const kit::Value& reply, const kit::Value& status);
    void recomputeCertified();
    void refreshCount();
    bool hasSection(int section) const { return section >= 0 && std::size_t(section) < carListArr.size(); }

    bool failureShown_ = false;
};

}  // namespace client
