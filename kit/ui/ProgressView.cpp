/*
 * Makes a bar that takes no touches and limits its fraction when set.
 */
#include "kit/ui/ProgressView.h"

#include <algorithm>

namespace kit {

ProgressView::ProgressView(Style s) : style(s) { userInteractionEnabled = false; }

void ProgressView::setProgress(double p, bool) { progress_ = std::clamp(p, 0.0, 1.0); }

}  // namespace kit
