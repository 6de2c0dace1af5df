#pragma once
// The origin buttons' look: a small bordered box, grey title, white when chosen.

#include "kit/ui/Button.h"

namespace client {

class TagBtn : public kit::Button {
public:
    using kit::Button::Button;
    std::string_view className() const override { return "TagBtn"; }
    void layoutSubviews() override;
};

}  // namespace client
