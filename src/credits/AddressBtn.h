#pragma once
// A grey row button for forms: a disclosure arrow at the right end, the
// title from x 87 and a highlighted background while pressed.

#include "kit/ui/Button.h"

namespace client {

class AddressBtn : public kit::Button {
public:
    AddressBtn();
    std::string_view className() const override { return "AddressBtn"; }
    void layoutSubviews() override;
};

}  // namespace client
