#pragma once
// A board group's button on the zones page: an icon with the group's name
// below it.

#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace client {

class PlateButton : public kit::Button {
public:
    PlateButton(const kit::Rect& frame, kit::ImagePtr image, const std::string& title);
    std::string_view className() const override { return "PlateButton"; }

    std::shared_ptr<kit::ImageView> iconView;
    std::shared_ptr<kit::Label> topicLabel;
};

}  // namespace client
