/*
 * Slides an over-wide placeholder by shifting its rectangle a point on each layout pass. tick
 * requests a layout and reschedules itself; layoutSubviews then advances x_, and placeholderRect
 * subtracts x_ from the left edge. Layouts with other causes advance the slide too.
 */
#include "src/ui/MxMovingPlaceholderTextField.h"

#include "kit/ui/TextMetrics.h"

namespace client {

MxMovingPlaceholderTextField::~MxMovingPlaceholderTextField() { stopMoving(); }

void MxMovingPlaceholderTextField::setPlaceholder(std::string text) {
    placeholder = std::move(text);
    // Measured with the font of this moment, so a font set later needs the placeholder set again.
    placeholderWidth_ = kit::TextMetrics::width(placeholder, font);
    x_ = 0;
    leftToRight_ = false;
    setNeedsLayout();
}

void MxMovingPlaceholderTextField::layoutSubviews() {
    kit::TextField::layoutSubviews();
    // Each layout moves the placeholder a point, turning at either end.
    const kit::Rect b = bounds();
    if (!(placeholderWidth_ > b.width)) return;
    const double limit = placeholderWidth_ - b.width;
    int step;
    // A 120.5-point text in a 100-point field has limit 20.5: x_ climbs to 21, then steps back to
    // 0.
    if (x_ >= limit) {
        leftToRight_ = true;
        step = -1;
    } else if (x_ <= 0) {
        leftToRight_ = false;
        step = 1;
    } else {
        step = leftToRight_ ? -1 : 1;
    }
    x_ += step;
}

kit::Rect MxMovingPlaceholderTextField::placeholderRect(const kit::Rect& area) const {
    if (!(placeholderWidth_ > area.width)) return area;
    return {area.x - x_, area.y, placeholderWidth_, area.height};
}

void MxMovingPlaceholderTextField::startMoving() {
    if (isMoving_) return;
    isMoving_ = true;
    tick();
}

void MxMovingPlaceholderTextField::stopMoving() {
    if (!isMoving_) return;
    isMoving_ = false;
    kit::RunLoop::main().cancel(timer_);
    timer_ = 0;
}

void MxMovingPlaceholderTextField::tick() {
    if (!isMoving_) return;
    // Once text is typed the timer keeps running but asks for no layouts.
    if (text().empty() && !placeholder.empty()) setNeedsLayout();
    // The field cancels this tick when it stops or goes away, so `this` stays valid.
    timer_ = kit::RunLoop::main().schedule(kTickSeconds, [this] { tick(); });
}

}  // namespace client
