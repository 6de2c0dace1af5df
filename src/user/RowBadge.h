#pragma once
// The badge an entry of the user tab carries: a red number that pulses (the
// unread messages) or a plain red dot (an achievement waiting to be
// claimed), a subview of its holder, centred at an offset from the
// holder's top-right corner.

#include <string>

#include "kit/ui/Label.h"

namespace client {

class RowBadge : public kit::Label {
public:
    static constexpr const char* kPulseKey = "badgePulse";

    explicit RowBadge(const kit::Rect& frame);
    std::string_view className() const override { return "RowBadge"; }

    // Shows the number (pulsing); 0 or less hides the badge.
    void showNumber(int value);
    // Shows the dot; hidden when `on` is false.
    void showDot(bool on);
    bool isPulsing() const;

private:
    void place(double size);
};

}  // namespace client
