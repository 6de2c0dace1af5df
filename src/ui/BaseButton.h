#pragma once
// A button rounded on each layout pass: corner radius 3, white border colour, clipped.

#include "kit/ui/Button.h"

namespace client {

class BaseButton : public kit::Button {
public:
    using kit::Button::Button;
    std::string_view className() const override { return "BaseButton"; }
    void layoutSubviews() override;
};

}  // namespace client
