#pragma once
// The orange, rounded button of the account screens, its picture and title
// placed around the middle.

#include "kit/ui/Button.h"

namespace client {

class LoginBtn : public kit::Button {
public:
    using kit::Button::Button;
    std::string_view className() const override { return "LoginBtn"; }
    void layoutSubviews() override;
};

}  // namespace client
