#pragma once
// A model row of the series screen: name, description, guide price line, a
// tappable floor price, and the buttons to add to the compare list and to
// ask the car friends.  Taps go to the callbacks with the row's index path.

#include <functional>
#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace client {

class CarInfoCell : public kit::TableViewCell {
public:
    static constexpr double kHeight = 139;

    CarInfoCell();
    std::string_view className() const override { return "CarInfoCell"; }

    std::shared_ptr<kit::Label> carName;
    std::shared_ptr<kit::Label> carInfo;
    std::shared_ptr<kit::Label> carPrice;
    std::shared_ptr<kit::Label> car_org_pri;
    std::shared_ptr<kit::Button> compareBtn;
    std::shared_ptr<kit::ImageView> flagImg;
    std::weak_ptr<kit::TableView> tableView;
    std::function<void(const kit::IndexPath&)> onPriceButtonClick;
    std::function<void(const kit::IndexPath&, kit::Button&)> onCompareButtonClick;
    std::function<void(const kit::IndexPath&)> onAskButtonClick;

    void carPriceGesture();
    void compareClicked();
    void askClicked();

private:
    std::optional<kit::IndexPath> indexPath() const;
};

}  // namespace client
