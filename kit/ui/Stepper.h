#pragma once
// A plus/minus number stepper: a bordered box with a minus button, a centred
// number the user cannot edit and a plus button.  A tap steps once; a finger
// held on a button steps at once and then every repeatInterval seconds of
// the clock until it lifts, leaves the button or the bound is reached.

#include <functional>
#include <memory>
#include <string>

#include "kit/foundation/Timer.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

namespace kit {

class Stepper : public View {
public:
    static constexpr double kButtonWidth = 26;

    explicit Stepper(const Rect& frame = {});
    std::string_view className() const override { return "Stepper"; }

    int minimum = 1;
    int maximum = 99;
    int step = 1;
    double repeatInterval = 0.2;
    // After every change made by a button, with the new text.
    std::function<void(const std::string&)> onChange;

    int value() const { return value_; }
    // Kept within the bounds; tells no one.
    void setValue(int value);
    // The number as the field shows it.
    const std::string& text() const;

    const std::shared_ptr<Button>& minusButton() const { return minus_; }
    const std::shared_ptr<Button>& plusButton() const { return plus_; }
    const std::shared_ptr<TextField>& field() const { return field_; }
    bool repeating() const { return repeat_.isValid(); }

    void layoutSubviews() override;

private:
    void press(int direction);
    // One step; false when the bound stopped it.
    bool stepBy(int direction);
    void release();

    int value_ = 1;
    std::shared_ptr<Button> minus_;
    std::shared_ptr<Button> plus_;
    std::shared_ptr<TextField> field_;
    Timer repeat_;
};

}  // namespace kit
