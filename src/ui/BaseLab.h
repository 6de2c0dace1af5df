#pragma once
// A label rounded on each layout pass: corner radius 3, white border colour, clipped.

#include "kit/ui/Label.h"

namespace client {

class BaseLab : public kit::Label {
public:
    using kit::Label::Label;
    std::string_view className() const override { return "BaseLab"; }
    void layoutSubviews() override;
};

}  // namespace client
