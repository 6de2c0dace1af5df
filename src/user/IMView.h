#pragma once
// The empty-inbox picture on the light-grey page (no screen shows it).

#include <memory>

#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

namespace client {

class IMView : public kit::View {
public:
    explicit IMView(const kit::Rect& frame);
    std::string_view className() const override { return "IMView"; }
    std::shared_ptr<kit::ImageView> imgView;
};

}  // namespace client
