#pragma once
// The user tab's QQ sign-in button: the QQ picture above an 11-point
// caption, the twin of the WeChat one.

#include "kit/ui/Button.h"

namespace client {

class UserQQButton : public kit::Button {
public:
    UserQQButton();
    std::string_view className() const override { return "UserQQButton"; }
    void layoutSubviews() override;
};

}  // namespace client
