#pragma once
// The signature row's button: its title at the top left, the row's arrow at
// the right, whatever the row's height.

#include "kit/ui/Button.h"

namespace client {

class SignatureButton : public kit::Button {
public:
    SignatureButton();
    std::string_view className() const override { return "SignatureButton"; }
    void layoutSubviews() override;
};

}  // namespace client
