#pragma once
// An on/off switch; a person's toggle sends value-changed.

#include "kit/ui/Control.h"

namespace kit {

class Switch : public Control {
public:
    Switch();
    std::string_view className() const override { return "Switch"; }

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false) { (void)animated; on_ = on; }
    Color onTintColor = Color::rgb(76, 217, 100);
    Color thumbTintColor = Color::white();

    // Flips the switch and sends value-changed.
    bool userToggle();
    bool userTap() override { return userToggle(); }
    Size sizeThatFits(Size) const override { return {51, 31}; }
    std::string visibleText() const override { return on_ ? "on" : "off"; }

private:
    bool on_ = false;
};

}  // namespace kit
