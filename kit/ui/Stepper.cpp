/*
 * Steps a bounded number from two buttons and shows it in a field between them. Touch-down on a
 * button calls press, which steps at once and starts a repeating timer; lifting, leaving or
 * cancelling calls release, which stops it. Each step goes through stepBy, where the bounds are
 * checked, the field is updated and then onChange is told.
 */
#include "kit/ui/Stepper.h"

#include <algorithm>

#include "kit/ui/Control.h"
#include "kit/ui/Layer.h"

namespace kit {

Stepper::Stepper(const Rect& frame) : View(frame) {
    backgroundColor = Color::white();
    layer().borderWidth = 0.5;
    layer().borderColor = Color::rgb(204, 204, 204);
    layer().cornerRadius = 3;
    layer().masksToBounds = true;
    minus_ = std::make_shared<Button>(Button::Type::Custom);
    plus_ = std::make_shared<Button>(Button::Type::Custom);
    field_ = std::make_shared<TextField>();
    field_->textAlignment = TextAlignment::Center;
    field_->font = Font::system(14);
    field_->userInteractionEnabled = false;
    field_->setText(std::to_string(value_));
    addSubview(minus_);
    addSubview(field_);
    addSubview(plus_);
    // The buttons live no longer than this view, so they may point at it.
    for (const auto& side : {std::pair{minus_.get(), -1}, std::pair{plus_.get(), 1}}) {
        Button* button = side.first;
        const int direction = side.second;
        button->addTarget(this, ControlEvent::TouchDown, [this, direction] { press(direction); });
        button->addTarget(this,
                          ControlEvent::TouchUpInside | ControlEvent::TouchUpOutside | ControlEvent::TouchCancel |
                              ControlEvent::TouchDragExit,
                          [this] { release(); });
    }
    layoutSubviews();
}

void Stepper::setValue(int value) {
    // The inner max keeps the clamp valid if the maximum is below the minimum. Changing a bound
    // alone leaves the value as it is until the next call.
    value_ = std::clamp(value, minimum, std::max(minimum, maximum));
    field_->setText(std::to_string(value_));
}

const std::string& Stepper::text() const { return field_->text(); }

void Stepper::layoutSubviews() {
    const Rect b = bounds();
    // At 100 wide the parts are 26, 48 and 26; at 60 the buttons shrink to 20, so the number keeps
    // a third.
    const double side = std::min(kButtonWidth, b.width / 3);
    minus_->setFrame({0, 0, side, b.height});
    plus_->setFrame({b.width - side, 0, side, b.height});
    field_->setFrame({side, 0, std::max(0.0, b.width - 2 * side), b.height});
}

void Stepper::press(int direction) {
    // One timer serves both buttons, so a repeat still running from the other is stopped first. A
    // press already at the bound starts none.
    repeat_.invalidate();
    if (!stepBy(direction)) return;
    repeat_ = Timer::scheduled(repeatInterval, true, [this, direction] {
        if (!stepBy(direction)) release();
    });
}

bool Stepper::stepBy(int direction) {
    // Worked out in a wider type, so a value near the int limits cannot overflow before the check.
    const long long next = static_cast<long long>(value_) + static_cast<long long>(direction) * step;
    // A step that would overshoot is refused, not shortened: from 95 with step 10 and maximum 99,
    // the value stays 95.
    if (next < minimum || next > maximum) return false;
    setValue(static_cast<int>(next));
    if (onChange) onChange(field_->text());
    return true;
}

void Stepper::release() { repeat_.invalidate(); }

}  // namespace kit
