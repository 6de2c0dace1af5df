#pragma once
// Items in lines: rows filled left to right (or columns top to bottom when
// scrolling sideways), a section's header before its items and its footer
// after.  A line of several items spreads them over the whole width; a line
// of one item centres it.  Sizes and spacings come from the delegate where it
// gives them, else from these properties.

#include <map>
#include <vector>

#include "kit/ui/CollectionViewLayout.h"

namespace kit {

class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    enum class Direction { Vertical, Horizontal };
    static constexpr const char* headerKind = "header";
    static constexpr const char* footerKind = "footer";

    Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Direction scrollDirection = Direction::Vertical;
    Size headerReferenceSize;
    Size footerReferenceSize;

    void prepare(CollectionView& view) override;
    Size contentSize() const override { return contentSize_; }
    std::vector<LayoutAttributes> attributesInRect(const Rect& rect) const override;
    std::optional<LayoutAttributes> attributesForItem(const IndexPath& ip) const override;
    std::optional<LayoutAttributes> attributesForSupplementary(const std::string& kind,
                                                               const IndexPath& ip) const override;

private:
    std::vector<std::vector<LayoutAttributes>> items_;  // by section
    std::map<std::pair<std::string, int>, LayoutAttributes> supplementary_;
    Size contentSize_;
};

}  // namespace kit
