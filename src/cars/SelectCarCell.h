#pragma once
// A model row of the filter results' side panel.

#include <memory>

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

namespace client {

class SelectCarCell : public kit::TableViewCell {
public:
    SelectCarCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    std::string_view className() const override { return "SelectCarCell"; }

    std::shared_ptr<kit::Label> car_type;
    std::shared_ptr<kit::Label> car_type_des;
    std::shared_ptr<kit::Label> car_price;

    // The model name without the series name in front: what follows
    // "<series> " when that text occurs exactly once, else the whole name.
    static std::string shortName(const std::string& name, const std::string& series);

private:
    void mainLayout();
};

}  // namespace client
