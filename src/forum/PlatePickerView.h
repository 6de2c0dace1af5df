#pragma once
// Every board of the board tree by group: a coloured header per group with
// its icon and name, then the group's boards as tags, four to a row.  A tap
// on a board tells the delegate.  It shows the stored tree at once, behind a
// cover that shrinks to a strip when the first data arrive.

#include <memory>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/View.h"
#include "src/forum/PlatePickDelegate.h"
#include "src/posts/PostTag.h"

namespace client {

class PlatePickerView : public kit::View, public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "discussionPlateCell";

    static std::shared_ptr<PlatePickerView> initWithFrame(const kit::Rect& frame);
    explicit PlatePickerView(const kit::Rect& frame) : kit::View(frame) {}
    std::string_view className() const override { return "PlatePickerView"; }

    std::shared_ptr<kit::View> topView;
    std::shared_ptr<kit::CollectionView> collectionView;
    std::vector<PostTag> titleArray;
    std::weak_ptr<PlatePickDelegate> delegate;
    // Per group, its boards (the first level below it only).
    std::vector<std::vector<PostTag>> dataSource;

    // Refills the grid from the group nodes of a board tree.
    void reloadData(const kit::Value& tree);
    const PostTag& getPostTag(const kit::IndexPath& ip) const;

    int numberOfSections(kit::CollectionView&) override { return int(titleArray.size()); }
    int numberOfItems(kit::CollectionView& view, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& view, const kit::IndexPath& ip) override;
    std::shared_ptr<kit::CollectionReusableView> viewForSupplementary(kit::CollectionView& view, const std::string& kind,
                                                                      const kit::IndexPath& ip) override;
    std::optional<kit::Size> sizeForItem(kit::CollectionView& view, const kit::IndexPath& ip) override;
    std::optional<kit::Size> referenceSizeForHeader(kit::CollectionView& view, int section) override;
    std::optional<kit::Size> referenceSizeForFooter(kit::CollectionView& view, int section) override;
    void didSelectItem(kit::CollectionView& view, const kit::IndexPath& ip) override;

private:
    void configCollection();
};

}  // namespace client
