/*
 * Keeps titles, images and enabled flags in parallel lists, changed together at the same index so
 * that one range check serves them all. The selection is an index into those lists, shifted as
 * segments come and go so that it stays with its segment. Setting it from code sends no action; a
 * person's tap goes through userSelectSegment, which does.
 */
#include "kit/ui/SegmentedControl.h"

#include <algorithm>

namespace kit {

SegmentedControl::SegmentedControl(std::vector<std::string> titles) {
    for (auto& t : titles) insertSegment(std::move(t), numberOfSegments());
}

void SegmentedControl::insertSegment(std::string title, int index) {
    // An index out of range lands at the nearer end instead of being refused.
    index = std::clamp(index, 0, numberOfSegments());
    titles_.insert(titles_.begin() + index, std::move(title));
    images_.insert(images_.begin() + index, nullptr);
    enabled_.insert(enabled_.begin() + index, true);
    // With segment 1 selected, inserting at 0 or 1 makes it 2. No selection is -1, below any
    // clamped index, so it stays put.
    if (selected_ >= index) ++selected_;
}

void SegmentedControl::removeSegment(int index) {
    if (index < 0 || index >= numberOfSegments()) return;
    titles_.erase(titles_.begin() + index);
    images_.erase(images_.begin() + index);
    enabled_.erase(enabled_.begin() + index);
    // Removing the selected segment leaves none selected, not its neighbour; with 2 selected,
    // removing 0 makes it 1.
    if (selected_ == index) selected_ = noSegment;
    else if (selected_ > index) --selected_;
}

void SegmentedControl::removeAllSegments() {
    titles_.clear();
    images_.clear();
    enabled_.clear();
    selected_ = noSegment;
}

std::string SegmentedControl::titleForSegment(int index) const {
    return index >= 0 && index < numberOfSegments() ? titles_[std::size_t(index)] : std::string();
}

void SegmentedControl::setTitle(std::string title, int index) {
    if (index >= 0 && index < numberOfSegments()) titles_[std::size_t(index)] = std::move(title);
}

ImagePtr SegmentedControl::imageForSegment(int index) const {
    return index >= 0 && index < numberOfSegments() ? images_[std::size_t(index)] : nullptr;
}

void SegmentedControl::setImage(ImagePtr image, int index) {
    if (index >= 0 && index < numberOfSegments()) images_[std::size_t(index)] = std::move(image);
}

bool SegmentedControl::isSegmentEnabled(int index) const {
    return index >= 0 && index < numberOfSegments() && enabled_[std::size_t(index)];
}

void SegmentedControl::setSegmentEnabled(bool enabled, int index) {
    if (index >= 0 && index < numberOfSegments()) enabled_[std::size_t(index)] = enabled;
}

// Any index out of range clears the selection. A disabled segment can still be chosen this way.
void SegmentedControl::setSelectedSegmentIndex(int index) {
    selected_ = index >= 0 && index < numberOfSegments() ? index : noSegment;
}

bool SegmentedControl::userSelectSegment(int index) {
    if (!isEnabled() || !userInteractionEnabled || !isVisible() || !isSegmentEnabled(index)) return false;
    selected_ = index;
    sendActions(ControlEvent::ValueChanged);
    // Cleared after the actions have run, so that their handlers can still read which segment was
    // tapped.
    if (momentary) selected_ = noSegment;
    return true;
}

}  // namespace kit
