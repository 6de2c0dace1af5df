#pragma once
// One of the two sex choices of the registration profile: a round tick
// picture at the left, the title at the right, laid out on every pass.

#include "kit/ui/Button.h"

namespace client {

class OptionButton : public kit::Button {
public:
    OptionButton();
    std::string_view className() const override { return "OptionButton"; }
    void layoutSubviews() override;
};

}  // namespace client
