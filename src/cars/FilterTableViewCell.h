#pragma once
// A series card of the filter results: picture, name, price range, and the
// count of matching models that opens the models panel.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

namespace client {

class CellEventDelegate {
public:
    virtual ~CellEventDelegate() = default;
    virtual void toCarinfo(kit::Button& /*button*/) {}
    virtual void toSelectCar(kit::Button& /*button*/) {}
};

class FilterTableViewCell : public kit::TableViewCell {
public:
    FilterTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    std::string_view className() const override { return "FilterTableViewCell"; }

    std::shared_ptr<kit::ImageView> carImgView;
    std::shared_ptr<kit::Label> carLab;
    std::shared_ptr<kit::Label> priceLab;
    std::shared_ptr<kit::Label> numCarLab;
    std::shared_ptr<kit::Button> carInfo;
    std::shared_ptr<kit::Button> selectCar;
    std::weak_ptr<CellEventDelegate> delegate;

private:
    void mainLayout();
};

}  // namespace client
