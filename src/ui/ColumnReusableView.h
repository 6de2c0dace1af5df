#pragma once
// The section header of the channel and board pickers: a title on the left
// and an action button on the right whose selected state its user sets.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionReusableView.h"
#include "kit/ui/Label.h"

namespace client {

class ColumnReusableView : public kit::CollectionReusableView {
public:
    ColumnReusableView();
    std::string_view className() const override { return "ColumnReusableView"; }

    std::shared_ptr<kit::Label> titleLabel;
    std::shared_ptr<kit::Button> clickButton;

    void setButtonHidden(bool hidden) { clickButton->hidden = hidden; }
    void layoutSubviews() override;
};

}  // namespace client
