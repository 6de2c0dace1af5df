#pragma once
// The user tab's WeChat sign-in button: a small picture above an 11-point
// caption.

#include "kit/ui/Button.h"

namespace client {

class UserWechatButton : public kit::Button {
public:
    explicit UserWechatButton(kit::Button::Type type = kit::Button::Type::System);
    std::string_view className() const override { return "UserWechatButton"; }
    void layoutSubviews() override;
};

}  // namespace client
