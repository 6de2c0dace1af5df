#pragma once
// The window's taps and keys acted out by the driver, so a click does what
// the driver's tap does (hit testing, gesture recognizers, controls, rows)
// and typing follows the same delegate rules as the driver's typing.

#include "kit/window/WindowInput.h"

namespace kit::testing {
class Driver;
}

namespace kit::window {

class DriverInput : public WindowInput {
public:
    explicit DriverInput(testing::Driver& driver) : driver_(driver) {}
    void tap(Point inWindow) override;
    void typeText(const std::string& text) override;
    void deleteBackward() override;
    void pressReturn() override;
    void back() override;

private:
    testing::Driver& driver_;
};

}  // namespace kit::window
