/*
 * Turns one label into either a pulsing number or a bare dot; both modes share the text, the
 * hidden flag and the animation under kPulseKey. The text is set before place() runs, because
 * place() picks the width from it. The position comes from the superview's bounds at that moment,
 * so the badge has to be in its holder before it is shown.
 */
#include "src/user/RowBadge.h"

#include <algorithm>

#include "kit/ui/Layer.h"

namespace client {

namespace {

constexpr double kBadgeOffsetX = -7;
constexpr double kBadgeOffsetY = 10;
constexpr double kNumberHeight = 16;
constexpr double kDotSize = 8;

}  // namespace

RowBadge::RowBadge(const kit::Rect& frame) : kit::Label(frame) {
    textColor = kit::Color::white();
    backgroundColor = kit::Color::red();
    font = kit::Font::system(10);
    textAlignment = kit::TextAlignment::Center;
    layer().masksToBounds = true;
    hidden = true;
}

void RowBadge::place(double size) {
    // The offset counts from the holder's top-right corner.
    auto holder = superview();
    const double right = holder ? holder->bounds().width : 0;
    // Short text keeps a circle; wider text makes a pill: 14 points of text at size 16 give 14 + 8
    // = 22.
    const double width = text().empty() ? size : std::max(size, sizeThatFits({200, size}).width + 8);
    const double cx = right + kBadgeOffsetX;
    const double cy = kBadgeOffsetY;
    // In a holder 100 wide, a 16-point circle is centred at (93, 10), so its frame starts at (85,
    // 2).
    setFrame({cx - width / 2, cy - size / 2, width, size});
    layer().cornerRadius = size / 2;
}

void RowBadge::showNumber(int value) {
    if (value < 1) {
        hidden = true;
        layer().removeAnimation(kPulseKey);
        return;
    }
    setText(std::to_string(value));
    hidden = false;
    place(kNumberHeight);
    kit::LayerAnimation pulse;
    pulse.keyPath = "transform.scale";
    pulse.fromValue = 1.0;
    pulse.toValue = 1.2;
    pulse.duration = 0.5;
    pulse.autoreverses = true;
    pulse.repeatCount = kit::LayerAnimation::forever;
    pulse.description = "pulse";
    layer().addAnimation(kPulseKey, std::move(pulse));
}

void RowBadge::showDot(bool on) {
    layer().removeAnimation(kPulseKey);
    setText("");
    hidden = !on;
    if (on) place(kDotSize);
}

bool RowBadge::isPulsing() const { return layer().animation(kPulseKey) != nullptr; }

}  // namespace client
