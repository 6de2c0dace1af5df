#pragma once
// Dots for the pages of a pager; a person's tap on a side moves one page
// and sends value-changed.

#include "kit/ui/Control.h"

namespace kit {

class PageControl : public Control {
public:
    PageControl() = default;
    explicit PageControl(const Rect& frame) : Control(frame) {}
    std::string_view className() const override { return "PageControl"; }

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    // Clamped to the pages.
    void setCurrentPage(int p);
    bool hidesForSinglePage = false;
    Color pageIndicatorTintColor = Color::gray(1, 0.2);
    Color currentPageIndicatorTintColor = Color::white();
    // Hidden by hidesForSinglePage with one page (or by hidden).
    bool isShowing() const { return !hidden && !(hidesForSinglePage && pages_ <= 1); }

    // A tap to the right (forward) or left of the current dot.
    bool userTapPage(bool forward);
    Size sizeThatFits(Size) const override;

private:
    int pages_ = 0;
    int current_ = 0;
};

}  // namespace kit
