#pragma once
// A button with its 50-point picture above a small centred title (the
// WeChat and QQ buttons of the login screen).

#include "kit/ui/Button.h"

namespace client {

class FastButton : public kit::Button {
public:
    using kit::Button::Button;
    std::string_view className() const override { return "FastButton"; }
    void layoutSubviews() override;
};

}  // namespace client
