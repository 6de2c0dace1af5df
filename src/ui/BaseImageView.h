#pragma once
// An image view rounded on each layout pass: corner radius 4, white border colour, clipped.

#include "kit/ui/ImageView.h"

namespace client {

class BaseImageView : public kit::ImageView {
public:
    using kit::ImageView::ImageView;
    std::string_view className() const override { return "BaseImageView"; }
    void layoutSubviews() override;
};

}  // namespace client
