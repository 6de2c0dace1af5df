#pragma once
// A row of the user tab's entry list: the title at the left, the
// disclosure arrow at the right, a light background while pressed.

#include "kit/ui/Button.h"

namespace client {

class UserButton : public kit::Button {
public:
    UserButton();
    std::string_view className() const override { return "UserButton"; }
    void layoutSubviews() override;
};

}  // namespace client
