#pragma once
// The row of equal-width titles with a sliding marker above a paged area.
// The screen feeds it the pager's position (setProgress) and hears about
// taps through the delegate; the two titles beside the marker blend their
// colours with the position.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/View.h"

namespace client {

class RovoSegmentDelegate {
public:
    virtual ~RovoSegmentDelegate() = default;
    // A title was tapped (after the marker moved to it).
    virtual void selectIndex(std::int64_t index) = 0;
};

class RovoSegment : public kit::View {
public:
    // Title i is the subview with this tag plus i.
    static constexpr int kTitleTagBase = 100;

    explicit RovoSegment(const kit::Rect& frame);
    // The second argument is not used.
    static std::shared_ptr<RovoSegment> lceSwitchCGRect(const kit::Rect& frame, int masks = 0);

    std::string_view className() const override { return "RovoSegment"; }

    const std::vector<std::string>& titleArray() const { return titleArray_; }
    // One button per title, left to right.  A later call replaces the
    // buttons of the earlier one and starts again at the first title.
    void setTitleArray(std::vector<std::string> titles);

    // 0: white pill behind the title, 1: underline in the selected colour.
    std::int64_t sliderType() const { return sliderType_; }
    void setSliderType(std::int64_t type);

    // The marker's position in title units; outside 0 ... count - 1 it is ignored.
    float progress() const { return progress_; }
    void setProgress(float progress);

    // The title at or to the left of the marker.
    std::int64_t currentIndex() const { return currentIndex_; }
    // As a tap on that title; an index without a title does nothing.
    void setCurrentIndex(std::int64_t index);

    kit::Color normalColor() const;
    void setNormalColor(kit::Color color) { normalColor_ = color; }
    kit::Color selectedColor() const;
    void setSelectedColor(kit::Color color) { selectedColor_ = color; }

    std::weak_ptr<RovoSegmentDelegate> delegate;

    // The marker (null until the titles are set).
    const std::shared_ptr<kit::View>& sliderView() const { return sliderView_; }
    // The button of title i, or null.
    std::shared_ptr<kit::Button> titleButton(std::int64_t index);

    // A title's touch-up-inside: moves the marker there, then tells the delegate.
    void clickEvent(kit::Button& button);
    // Gives the button the colour between selected and normal for its distance from the marker.
    void setButtonTitleColor(kit::Button& button);

private:
    double titleWidth() const;
    double markerY() const;
    void styleMarker();

    std::vector<std::string> titleArray_;
    std::vector<std::shared_ptr<kit::Button>> buttons_;
    std::shared_ptr<kit::View> sliderView_;
    std::optional<kit::Color> normalColor_;
    std::optional<kit::Color> selectedColor_;
    std::int64_t sliderType_ = 0;
    std::int64_t currentIndex_ = 0;
    float progress_ = 0;
};

}  // namespace client
