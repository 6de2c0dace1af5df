#pragma once
// The brand-country buttons' look: the flag picture on top, the short
// country name under it, orange when chosen.

#include "kit/ui/Button.h"

namespace client {

class CountryButton : public kit::Button {
public:
    using kit::Button::Button;
    std::string_view className() const override { return "CountryButton"; }
    void layoutSubviews() override;
};

}  // namespace client
