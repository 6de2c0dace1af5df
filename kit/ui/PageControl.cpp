#include "kit/ui/PageControl.h"

#include <algorithm>

namespace kit {

void PageControl::setNumberOfPages(int n) {
    n = std::max(0, n);
    if (n != pages_) setNeedsLayout();
    pages_ = n;
    setCurrentPage(current_);
}

void PageControl::setCurrentPage(int p) {
    p = pages_ > 0 ? std::clamp(p, 0, pages_ - 1) : 0;
    // A control that shows its dots as subviews lays them out again, so the
    // lit dot follows the page however it changed.
    if (p != current_) setNeedsLayout();
    current_ = p;
}

bool PageControl::userTapPage(bool forward) {
    if (!isEnabled() || !userInteractionEnabled || !isVisible()) return false;
    int before = current_;
    setCurrentPage(current_ + (forward ? 1 : -1));
    if (current_ != before) sendActions(ControlEvent::ValueChanged);
    return true;
}

Size PageControl::sizeThatFits(Size) const { return {pages_ > 0 ? 16.0 * pages_ - 9 : 0, 37}; }

}  // namespace kit
