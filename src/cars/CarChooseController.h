#pragma once
// The first screen of the car choosing flow ("车型选择"): the A-Z brand index
// read through the car-list cache, with the "我的收藏" entrance above it.
// Another screen opens it with a chooseStyle (router target "carChoose") and
// gets the series or model picked further down back through
// CarChoiceRouting.

#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/cars/CarBrandIndex.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/Letterrail.h"

namespace client {

class CarChooseController : public BaseViewController, public CarBrandIndex {
public:
    static constexpr double kEntranceHeight = 50;

    std::string_view className() const override { return "CarChooseController"; }
    void viewDidLoad() override;

    int chooseStyle = 0;
    std::shared_ptr<kit::View> entranceView;
    std::shared_ptr<Letterrail> carTableView;

    void setChooseStyle(int style) { chooseStyle = style; }
    // The favourites entrance: the login gate, then the favourites picker.
    void openCollection();

private:
    void buildEntrance();
    void openSeries(const kit::Value& brand);
};

}  // namespace client
