#pragma once
// A slider between a minimum and a maximum; a person's slide sends value-changed.

#include <map>

#include "kit/ui/Control.h"
#include "kit/ui/Image.h"

namespace kit {

class Slider : public Control {
public:
    Slider() = default;
    explicit Slider(const Rect& frame) : Control(frame) {}
    std::string_view className() const override { return "Slider"; }

    double value() const { return value_; }
    // Clamped to minimum..maximum.
    void setValue(double v, bool animated = false);
    double minimumValue = 0;
    double maximumValue = 1;
    bool continuous = true;
    Color minimumTrackTintColor = Color::rgb(0, 122, 255);
    Color maximumTrackTintColor = Color::gray(0.72);
    ImagePtr minimumValueImage;
    ImagePtr maximumValueImage;
    void setThumbImage(ImagePtr image, unsigned state = ControlState::Normal) { thumbImages_[state] = std::move(image); }
    ImagePtr thumbImage(unsigned state) const;

    // Where the thumb stands in the bounds (held at the ends for values out
    // of range), and the value a finger at x (in the bounds) points to.
    Rect thumbRect() const;
    double valueAt(double x) const;

    // A person drags the thumb to a value (value-changed once it moved).
    bool userSlide(double value);

    // A finger holding the thumb (after touchBegan) moves it to a value:
    // value-changed with each change when continuous, else once at the lift.
    void slideTo(double value);
    bool touchBegan() override;
    void touchEnded(bool inside) override;

private:
    double value_ = 0;
    double valueAtTouch_ = 0;
    std::map<unsigned, ImagePtr> thumbImages_;
};

}  // namespace kit
