/*
 * Draws the page control's dots as its own row of small views, centred in the bounds. Each layout
 * pass first matches the number of views to the number of pages, then places and colours them, so
 * a new page shows once layout runs again.
 */
#include "src/ui/DotPageControl.h"

#include <algorithm>

namespace client {

kit::Size DotPageControl::sizeForNumberOfPages(int pages) const {
    const int n = std::max(pages, 0);
    // Three dots take three widths and two gaps; no pages, or a negative count, take no width.
    return {n * dotSize.width + std::max(n - 1, 0) * kSpacing, dotSize.height};
}

void DotPageControl::layoutSubviews() {
    kit::PageControl::layoutSubviews();
    while (int(dots_.size()) < numberOfPages()) {
        dots_.push_back(std::make_shared<kit::View>());
        addSubview(dots_.back());
    }
    while (int(dots_.size()) > numberOfPages()) {
        dots_.back()->removeFromSuperview();
        dots_.pop_back();
    }
    const kit::Size all = sizeForNumberOfPages(numberOfPages());
    double x = (bounds().width - all.width) / 2;
    const double y = (bounds().height - dotSize.height) / 2;
    for (int i = 0; i < int(dots_.size()); ++i) {
        auto& dot = dots_[std::size_t(i)];
        dot->setFrame({x, y, dotSize.width, dotSize.height});
        // Half the shorter side makes a square dot round and a longer one a capsule.
        dot->layer().cornerRadius = std::min(dotSize.width, dotSize.height) / 2;
        dot->backgroundColor = i == currentPage() ? currentPageIndicatorTintColor : pageIndicatorTintColor;
        dot->userInteractionEnabled = false;
        x += dotSize.width + kSpacing;
    }
}

}  // namespace client
