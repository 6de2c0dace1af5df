#pragma once
// The results bar's button: its title fills the whole button, centred.

#include "kit/ui/Button.h"

namespace client {

class FilterButton : public kit::Button {
public:
    using kit::Button::Button;
    std::string_view className() const override { return "FilterButton"; }
    void layoutSubviews() override;
};

}  // namespace client
