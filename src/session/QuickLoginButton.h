#pragma once
// A quick sign-in button: a 45-point picture above a small centred white
// title, for a dark background.

#include "kit/ui/Button.h"

namespace client {

class QuickLoginButton : public kit::Button {
public:
    explicit QuickLoginButton(kit::Button::Type type = kit::Button::Type::Custom);
    std::string_view className() const override { return "QuickLoginButton"; }
    void layoutSubviews() override;
};

}  // namespace client
