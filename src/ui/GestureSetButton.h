#pragma once
// The shared row button of the profile and goods screens: a left-aligned
// dark title at the left, the disclosure arrow at the right, and a
// highlighted background while pressed.

#include "kit/ui/Button.h"

namespace client {

class GestureSetButton : public kit::Button {
public:
    GestureSetButton();
    explicit GestureSetButton(const kit::Rect& frame);
    std::string_view className() const override { return "GestureSetButton"; }
    void layoutSubviews() override;
};

}  // namespace client
