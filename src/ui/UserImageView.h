#pragma once
// A round avatar with a small identity badge standing out at its lower right.

#include <memory>

#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

namespace client {

class UserImageView : public kit::View {
public:
    explicit UserImageView(const kit::Rect& frame);
    std::string_view className() const override { return "UserImageView"; }

    std::shared_ptr<kit::ImageView> headImageView;
    std::shared_ptr<kit::ImageView> idImageView;
};

}  // namespace client
