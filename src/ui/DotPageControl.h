#pragma once
// The carousel's dot page indicator: dots of a chosen size and current-dot
// colour, and the size it needs for a number of pages.

#include "kit/ui/PageControl.h"

namespace client {

class DotPageControl : public kit::PageControl {
public:
    static constexpr double kSpacing = 8;
    std::string_view className() const override { return "DotPageControl"; }

    kit::Size dotSize{10, 10};
    void setDotColor(kit::Color color) { currentPageIndicatorTintColor = color; }
    kit::Size sizeForNumberOfPages(int pages) const;
    kit::Size sizeThatFits(kit::Size) const override { return sizeForNumberOfPages(numberOfPages()); }
};

}  // namespace client
