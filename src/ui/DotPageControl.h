#pragma once
// The carousel's dot page indicator: dots of a chosen size and current-dot
// colour, and the size it needs for a number of pages.

#include <memory>
#include <vector>

#include "kit/ui/PageControl.h"

namespace client {

class DotPageControl : public kit::PageControl {
public:
    static constexpr double kSpacing = 8;
    std::string_view className() const override { return "DotPageControl"; }

    kit::Size dotSize{10, 10};
    void setDotColor(kit::Color color) { currentPageIndicatorTintColor = color; }
    kit::Size sizeForNumberOfPages(int pages) const;
    const std::vector<std::shared_ptr<kit::View>>& dots() const { return dots_; }
    kit::Size sizeThatFits(kit::Size) const override { return sizeForNumberOfPages(numberOfPages()); }
    // One round view per page, centred; the current one in the dot colour.
    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<kit::View>> dots_;
};

}  // namespace client
