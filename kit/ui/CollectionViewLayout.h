#pragma once
// Where a collection view's items and supplementary views go.  prepare()
// reads the data source and delegate; the collection view asks it again
// after a reload or an invalidation.

#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Geometry.h"
#include "kit/ui/IndexPath.h"

namespace kit {

class CollectionView;

struct LayoutAttributes {
    IndexPath indexPath;
    Rect frame;
    std::string kind;  // "" for items, else the supplementary kind
    double zIndex = 0;
    bool hidden = false;
};

class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;
    virtual void prepare(CollectionView& view) = 0;
    virtual Size contentSize() const = 0;
    virtual std::vector<LayoutAttributes> attributesInRect(const Rect& rect) const = 0;
    virtual std::optional<LayoutAttributes> attributesForItem(const IndexPath& ip) const = 0;
    virtual std::optional<LayoutAttributes> attributesForSupplementary(const std::string& /*kind*/,
                                                                       const IndexPath& /*ip*/) const {
        return std::nullopt;
    }
    // Asks for prepare() before the next layout.
    void invalidate() { valid_ = false; }
    bool isValid() const { return valid_; }
    void markPrepared() { valid_ = true; }

private:
    bool valid_ = false;
};

}  // namespace kit
