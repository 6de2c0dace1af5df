#pragma once
// A row of the compare list: check mark, picture, name, description,
// guide price and the collected mark.

#include <functional>
#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace client {

class CompareListCell : public kit::TableViewCell {
public:
    CompareListCell();
    std::string_view className() const override { return "CompareListCell"; }

    std::shared_ptr<kit::Button> selectBtn;
    std::shared_ptr<kit::ImageView> carImg;
    std::shared_ptr<kit::Label> nameLab;
    std::shared_ptr<kit::Label> desLab;
    std::shared_ptr<kit::Label> priceLab;
    std::shared_ptr<kit::ImageView> flagImg;
    std::weak_ptr<kit::TableView> tableView;
    std::function<void(const kit::IndexPath&, kit::Button&)> onSelectClick;

    // The check mark was tapped.
    void selectCar();
};

}  // namespace client
