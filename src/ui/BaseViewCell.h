#pragma once
// A white cell with a round 40-point picture at the left and a 14-point text beside it.

#include "kit/ui/TableViewCell.h"

namespace client {

class BaseViewCell : public kit::TableViewCell {
public:
    using kit::TableViewCell::TableViewCell;
    std::string_view className() const override { return "BaseViewCell"; }
    void layoutSubviews() override;
};

}  // namespace client
