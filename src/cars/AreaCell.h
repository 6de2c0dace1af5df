#pragma once
// A row of the city panel's province list or city column: one label, 14 pt
// dark grey, inset 14 points from the left and as tall as the row.

#include <memory>
#include <string>

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

namespace client {

class AreaCell : public kit::TableViewCell {
public:
    explicit AreaCell(std::string reuseIdentifier);
    std::string_view className() const override { return "AreaCell"; }
    void layoutSubviews() override;

    std::shared_ptr<kit::Label> areaLab;
};

}  // namespace client
