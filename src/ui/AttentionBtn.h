#pragma once
// The follow-state button of the attention list: "已关注" normally, "好友"
// when selected (the cell chooses the state).

#include <string>

#include "kit/ui/Button.h"

namespace client {

class AttentionBtn : public kit::Button {
public:
    using kit::Button::Button;
    std::string_view className() const override { return "AttentionBtn"; }
    void layoutSubviews() override;
    // The look of a relation button: `normalTitle` in `normalColor`, "好友"
    // in white when selected.
    static void styleRelation(kit::Button& button, const std::string& normalTitle, kit::Color normalColor);
};

}  // namespace client
