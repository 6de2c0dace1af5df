/*
 * Places square cells by arithmetic alone. prepare() takes the item count from the collection and
 * stores a frame from slot() for each item; the attribute queries only read that list, so it must
 * be rebuilt when the count changes.
 */
#include "src/media/DistributeFlowLayout.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/CollectionView.h"

namespace client {

namespace {
constexpr double kInset = 10;
constexpr double kRowGap = 10;
// Four cells and their insets leave 13 points between two cells of a row.
constexpr double kColumnGap = 13;
}  // namespace

// On a 375-point screen the side is 78.25, so slot 5 (column 1, row 1) starts at x = 10 + 91.25 =
// 101.25 and y = 10 + 88.25 = 98.25.
kit::Rect DistributeFlowLayout::slot(std::size_t n) {
    const double side = (kit::Screen::main().width - 62) / 4;
    const auto c = static_cast<double>(n % kColumns), r = static_cast<double>(n / kColumns);
    return {kInset + c * (side + kColumnGap), kInset + r * (side + kRowGap), side, side};
}

void DistributeFlowLayout::prepare(kit::CollectionView& view) {
    items_.clear();
    const int count = view.numberOfItems(0);
    double bottom = 0;
    for (int i = 0; i < count; ++i) {
        kit::LayoutAttributes a;
        a.indexPath = kit::IndexPath::forItem(i, 0);
        a.frame = slot(static_cast<std::size_t>(i));
        // The last cell decides the height; without items it stays 0.
        bottom = a.frame.y + a.frame.height + kInset;
        items_.push_back(a);
    }
    contentSize_ = {view.bounds().width, bottom};
    markPrepared();
}

std::vector<kit::LayoutAttributes> DistributeFlowLayout::attributesInRect(const kit::Rect&) const { return items_; }

std::optional<kit::LayoutAttributes> DistributeFlowLayout::attributesForItem(const kit::IndexPath& ip) const {
    if (ip.section != 0 || ip.item() < 0 || static_cast<std::size_t>(ip.item()) >= items_.size()) return std::nullopt;
    return items_[static_cast<std::size_t>(ip.item())];
}

}  // namespace client
