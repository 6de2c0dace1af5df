#pragma once
// The relation button of a fans row: "关注" in orange normally, "好友" when
// selected (the list chooses the state).

#include "kit/ui/Button.h"

namespace client {

class FansBtn : public kit::Button {
public:
    using kit::Button::Button;
    std::string_view className() const override { return "FansBtn"; }
    void layoutSubviews() override;
};

}  // namespace client
