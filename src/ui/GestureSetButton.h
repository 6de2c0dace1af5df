#pragma once
// The full-width row button of the profile and mall pages: a disclosure
// arrow at the right end, a left-aligned title near the left and a
// highlighted background while pressed.  Laid out on every pass.

#include "src/ui/BaseButton.h"

namespace client {

class GestureSetButton : public BaseButton {
public:
    GestureSetButton();
    explicit GestureSetButton(Type type);
    std::string_view className() const override { return "GestureSetButton"; }
    void layoutSubviews() override;

private:
    void setUp();
};

}  // namespace client
