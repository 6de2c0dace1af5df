#pragma once
// The picked-picture grid's layout: square cells of (screen width - 62) / 4
// in rows of four from the top left, inset 10 and 10 apart in a column, so
// a lone picture stays in the first slot and the add button after the last
// cell always lies in the next one.  Every cell of section 0 is laid out,
// whatever part of the grid is asked for.

#include <optional>
#include <vector>

#include "kit/ui/CollectionViewLayout.h"

namespace client {

class DistributeFlowLayout : public kit::CollectionViewLayout {
public:
    static constexpr int kColumns = 4;
    // Where slot n of the grid lies (the add button uses it too).
    static kit::Rect slot(std::size_t n);

    void prepare(kit::CollectionView& view) override;
    kit::Size contentSize() const override { return contentSize_; }
    std::vector<kit::LayoutAttributes> attributesInRect(const kit::Rect& rect) const override;
    std::optional<kit::LayoutAttributes> attributesForItem(const kit::IndexPath& ip) const override;
    bool shouldInvalidateLayoutForBoundsChange(const kit::Rect&) const { return true; }

private:
    std::vector<kit::LayoutAttributes> items_;
    kit::Size contentSize_;
};

}  // namespace client
