#pragma once
// The chip that marks the tag chosen in one tag group of the post composer:
// a small icon and the choice, in the group's colour.  It only shows; taps
// go to the list behind it.

#include <memory>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class PlateSelectView : public kit::View {
public:
    explicit PlateSelectView(const kit::Rect& frame);
    std::string_view className() const override { return "PlateSelectView"; }
    void layoutSubviews() override;

    std::shared_ptr<kit::Label> titleLabel;
    std::shared_ptr<kit::ImageView> imageView;
};

}  // namespace client
