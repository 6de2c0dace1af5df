#pragma once
// The follow-state button of the attention list: "已关注" normally, "好友"
// when selected (the cell chooses the state).

#include "kit/ui/Button.h"

namespace client {

class AttentionBtn : public kit::Button {
public:
    using kit::Button::Button;
    std::string_view className() const override { return "AttentionBtn"; }
    void layoutSubviews() override;
};

}  // namespace client
