#pragma once
// A row of the compare list opened to add to a comparison: no check mark;
// models already compared are shown grey.

#include <memory>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

namespace client {

class CompareAddCell : public kit::TableViewCell {
public:
    CompareAddCell();
    std::string_view className() const override { return "CompareAddCell"; }

    std::shared_ptr<kit::ImageView> carImg;
    std::shared_ptr<kit::Label> nameLab;
    std::shared_ptr<kit::Label> desLab;
    std::shared_ptr<kit::Label> hintLab;
    std::shared_ptr<kit::Label> priceLab;
    std::shared_ptr<kit::ImageView> flagImg;

    // Grey texts for a model already compared, the usual colours otherwise.
    void setCompared(bool compared);
};

}  // namespace client
