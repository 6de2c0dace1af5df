/*
 * Computes the frames of all items, headers and footers in one pass, then answers lookups from the
 * stored result. prepare() walks the sections in order, moving one position along the scroll
 * direction and filling lines greedily across it. The query methods only read what it stored, so
 * they reflect the data source and delegate as they were at the last prepare().
 */
#include "kit/ui/CollectionViewFlowLayout.h"

#include <algorithm>

#include "kit/ui/CollectionView.h"

namespace kit {

namespace {
// Flow arithmetic along "main" (the scroll direction) and "cross".
struct Axes {
    bool vertical;
    double cross(Size s) const { return vertical ? s.width : s.height; }
    double main(Size s) const { return vertical ? s.height : s.width; }
    // Sideways, the pairs swap: rect(5, 100, 40, 60) becomes x 100, y 5, width 60, height 40.
    Rect rect(double crossPos, double mainPos, double crossLen, double mainLen) const {
        return vertical ? Rect{crossPos, mainPos, crossLen, mainLen} : Rect{mainPos, crossPos, mainLen, crossLen};
    }
};

// The row is 0 because a section has at most one view of each kind.
LayoutAttributes supplementaryAt(int section, Rect frame, const char* kind) {
    LayoutAttributes a;
    a.indexPath = {section, 0};
    a.frame = frame;
    a.kind = kind;
    return a;
}
}  // namespace

void CollectionViewFlowLayout::prepare(CollectionView& cv) {
    items_.clear();
    supplementary_.clear();
    Axes ax{scrollDirection == Direction::Vertical};
    auto ds = cv.dataSource();
    auto d = cv.delegate();
    double crossTotal = ax.cross(cv.bounds().size());
    double pos = 0;
    // Zero sections without a data source also keeps the loop below from using a null ds.
    int sections = ds ? std::max(0, ds->numberOfSections(cv)) : 0;
    for (int s = 0; s < sections; ++s) {
        EdgeInsets in = (d ? d->insetForSection(cv, s) : std::nullopt).value_or(sectionInset);
        double lineGap = (d ? d->minimumLineSpacingForSection(cv, s) : std::nullopt).value_or(minimumLineSpacing);
        double itemGap =
            (d ? d->minimumInteritemSpacingForSection(cv, s) : std::nullopt).value_or(minimumInteritemSpacing);
        Size header = (d ? d->referenceSizeForHeader(cv, s) : std::nullopt).value_or(headerReferenceSize);
        Size footer = (d ? d->referenceSizeForFooter(cv, s) : std::nullopt).value_or(footerReferenceSize);
        double crossStart = ax.vertical ? in.left : in.top;
        double crossAvail = crossTotal - crossStart - (ax.vertical ? in.right : in.bottom);

        // Headers ignore the section inset and span the whole cross extent. Without an extent no
        // entry is stored, and attributesForSupplementary() answers nullopt.
        if (ax.main(header) > 0) {
            supplementary_[{headerKind, s}] = supplementaryAt(s, ax.rect(0, pos, crossTotal, ax.main(header)), headerKind);
            pos += ax.main(header);
        }
        pos += ax.vertical ? in.top : in.left;

        int count = std::max(0, ds->numberOfItems(cv, s));
        std::vector<Size> sizes;
        for (int i = 0; i < count; ++i) sizes.push_back((d ? d->sizeForItem(cv, {s, i}) : std::nullopt).value_or(itemSize));
        std::vector<LayoutAttributes> attrs(static_cast<std::size_t>(count));
        int i = 0;
        while (i < count) {
            int first = i;
            // The first item joins its line without a width check, so an item wider than the line
            // is still placed and the loop moves on.
            double used = ax.cross(sizes[std::size_t(i)]);
            double lineMain = ax.main(sizes[std::size_t(i)]);
            ++i;
            // With 340 available, items of 100 and a gap of 10, used grows 100, 210, 320; a fourth
            // would need 430, so the line holds three. The tiny tolerance keeps rounding errors
            // from pushing out an item that fits exactly.
            while (i < count && used + itemGap + ax.cross(sizes[std::size_t(i)]) <= crossAvail + 1e-9) {
                used += itemGap + ax.cross(sizes[std::size_t(i)]);
                lineMain = std::max(lineMain, ax.main(sizes[std::size_t(i)]));
                ++i;
            }
            int n = i - first;
            double sum = used - itemGap * (n - 1);
            // Full lines spread to both edges and a lone item is centred; the
            // last line keeps the plain gap from the leading edge.
            const bool last = i == count;
            // In that example sum is 300, so a full line gets gaps of (340 - 300) / 2 = 20, while
            // the last line keeps 10.
            double gap = last ? itemGap : n > 1 ? (crossAvail - sum) / (n - 1) : 0;
            // A lone item of 200 in 340 starts 70 in, unless it is on the last line, where it
            // stays at the leading edge.
            double c = last || n > 1 ? crossStart : crossStart + (crossAvail - sum) / 2;
            for (int k = first; k < i; ++k) {
                Size sz = sizes[std::size_t(k)];
                auto& a = attrs[std::size_t(k)];
                a.indexPath = {s, k};
                // Smaller items are centred along the scroll direction: a height of 30 in a line
                // of 50 starts 10 lower.
                a.frame = ax.rect(c, pos + (lineMain - ax.main(sz)) / 2, ax.cross(sz), ax.main(sz));
                c += ax.cross(sz) + gap;
            }
            pos += lineMain + (i < count ? lineGap : 0);
        }
        pos += ax.vertical ? in.bottom : in.right;
        // Pushed for empty sections too, so that the index in items_ stays equal to the section
        // number.
        items_.push_back(std::move(attrs));

        if (ax.main(footer) > 0) {
            supplementary_[{footerKind, s}] = supplementaryAt(s, ax.rect(0, pos, crossTotal, ax.main(footer)), footerKind);
            pos += ax.main(footer);
        }
    }
    contentSize_ = ax.vertical ? Size{crossTotal, pos} : Size{pos, crossTotal};
    markPrepared();
}

// Tests every stored frame, so the cost grows with the total number of items and not with the size
// of rect.
std::vector<LayoutAttributes> CollectionViewFlowLayout::attributesInRect(const Rect& rect) const {
    std::vector<LayoutAttributes> out;
    for (const auto& section : items_) {
        for (const auto& a : section) {
            if (a.frame.intersects(rect)) out.push_back(a);
        }
    }
    for (const auto& [key, a] : supplementary_) {
        if (a.frame.intersects(rect)) out.push_back(a);
    }
    return out;
}

std::optional<LayoutAttributes> CollectionViewFlowLayout::attributesForItem(const IndexPath& ip) const {
    if (ip.section < 0 || ip.section >= int(items_.size())) return std::nullopt;
    const auto& s = items_[std::size_t(ip.section)];
    if (ip.row < 0 || ip.row >= int(s.size())) return std::nullopt;
    return s[std::size_t(ip.row)];
}

std::optional<LayoutAttributes> CollectionViewFlowLayout::attributesForSupplementary(const std::string& kind,
                                                                                     const IndexPath& ip) const {
    // Only the section of the path matters here; the row is ignored.
    auto it = supplementary_.find({kind, ip.section});
    if (it == supplementary_.end()) return std::nullopt;
    return it->second;
}

}  // namespace kit
