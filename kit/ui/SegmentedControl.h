/*
 * Declares a control addressed wholly by segment index, where reads out of range give an empty
 * value and writes out of range do nothing.
 */
#pragma once
// A row of segments (titles or images), one of them selected; a person's
// tap on a segment sends value-changed.

#include <string>
#include <vector>

#include "kit/ui/Control.h"
#include "kit/ui/Image.h"

namespace kit {

class SegmentedControl : public Control {
public:
    // Below every valid index, so the comparisons that shift the selection leave it alone.
    static constexpr int noSegment = -1;

    explicit SegmentedControl(std::vector<std::string> titles = {});
    std::string_view className() const override { return "SegmentedControl"; }

    int numberOfSegments() const { return int(titles_.size()); }
    void insertSegment(std::string title, int index);
    void removeSegment(int index);
    void removeAllSegments();
    std::string titleForSegment(int index) const;
    void setTitle(std::string title, int index);
    ImagePtr imageForSegment(int index) const;
    void setImage(ImagePtr image, int index);
    bool isSegmentEnabled(int index) const;
    void setSegmentEnabled(bool enabled, int index);

    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    // When set, a tap selects its segment just while value-changed is being sent.
    bool momentary = false;

    bool userSelectSegment(int index);
    // Empty when nothing is selected, since the title lookup turns -1 away.
    std::string visibleText() const override { return titleForSegment(selected_); }

private:
    // The segment count is read from this list, so the two below must keep the same length.
    std::vector<std::string> titles_;
    std::vector<ImagePtr> images_;
    std::vector<bool> enabled_;
    int selected_ = noSegment;
};

}  // namespace kit
