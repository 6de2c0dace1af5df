/*
 * Declares a scroll view that shows sections of items, with the two interfaces it consults for
 * content and decisions. The data source supplies counts and views, the delegate answers selection
 * questions and gives flow metrics, and a separate layout object turns these into frames. Data
 * source and delegate are held weakly, while the layout, the supplementary views on show and the
 * reuse pools are owned here. The insert, delete and partial reload calls all end in reloadData();
 * moveItem() is declared as a path of its own.
 */
#pragma once
// A collection of items placed by a layout (a flow layout by default).
// Like the table view, cells are made only for items in the visible bounds
// and go back to the reuse pool when they scroll away.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kit/ui/CollectionReusableView.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/CollectionViewLayout.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/ReusePool.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/VisibleCells.h"

namespace kit {

class CollectionView;
// Only named here, because flowLayout() returns a pointer to it. Code that uses that pointer has
// to include CollectionViewFlowLayout.h itself.
class CollectionViewFlowLayout;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    // A flat list needs no override: one section is assumed.
    virtual int numberOfSections(CollectionView&) { return 1; }
    // The flow layout calls this once per section in prepare() and treats a negative count as
    // zero.
    virtual int numberOfItems(CollectionView&, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&, const IndexPath&) = 0;
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementary(CollectionView&, const std::string& /*kind*/,
                                                                         const IndexPath&) {
        // No view by default, so a data source without headers or footers can leave this out.
        return nullptr;
    }
};

// Virtual inheritance lets one object implement several such delegate interfaces and still hold a
// single ScrollViewDelegate base, provided the others inherit it virtually too. It also means that
// getting from the base back to this type takes dynamic_cast, not static_cast.
class CollectionViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual bool shouldSelectItem(CollectionView&, const IndexPath&) { return true; }
    virtual void didSelectItem(CollectionView&, const IndexPath&) {}
    virtual void didDeselectItem(CollectionView&, const IndexPath&) {}
    virtual void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
    virtual void didEndDisplayingCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
    // Flow layout: nullopt means the layout's own property.
    virtual std::optional<Size> sizeForItem(CollectionView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<EdgeInsets> insetForSection(CollectionView&, int) { return std::nullopt; }
    // A returned zero counts as an answer: it makes the lines touch, where nullopt would give the
    // layout's own spacing of 10 by default.
    virtual std::optional<double> minimumLineSpacingForSection(CollectionView&, int) { return std::nullopt; }
    virtual std::optional<double> minimumInteritemSpacingForSection(CollectionView&, int) { return std::nullopt; }
    // The flow layout uses only the extent along the scroll direction, height when vertical and
    // width when horizontal; the other one is replaced by the full width or height of the view. An
    // extent of zero means the section gets no header.
    virtual std::optional<Size> referenceSizeForHeader(CollectionView&, int) { return std::nullopt; }
    virtual std::optional<Size> referenceSizeForFooter(CollectionView&, int) { return std::nullopt; }
};

class CollectionView : public ScrollView {
public:
    enum class ScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

    // A flow layout when none is given.
    explicit CollectionView(const Rect& frame = {}, std::shared_ptr<CollectionViewLayout> layout = nullptr);
    std::string_view className() const override { return "CollectionView"; }

    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);
    // The layout as a flow layout, or nullptr.
    std::shared_ptr<CollectionViewFlowLayout> flowLayout() const;

    // Stores the pointer and nothing more: no reload happens here, and the caller has to keep the
    // data source alive.
    void setDataSource(std::weak_ptr<CollectionViewDataSource> ds) { dataSource_ = std::move(ds); }
    // Gives nullptr once the data source is destroyed; the flow layout then lays out zero
    // sections.
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> d);
    // May be nullptr, in which case the flow layout uses its own properties throughout.
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }

    bool allowsSelection = true;
    bool allowsMultipleSelection = false;
    // A plain member, so assigning it runs no code of this class at that moment.
    std::shared_ptr<View> backgroundView;

    void registerCell(const std::string& id, std::function<std::shared_ptr<CollectionViewCell>()> factory);
    template <class Cell>
    void registerCellClass(const std::string& id) {
        // Cell has to be default constructible and derive from CollectionViewCell for this factory
        // to compile.
        registerCell(id, [] { return std::make_shared<Cell>(); });
    }
    void registerSupplementary(const std::string& kind, const std::string& id,
                               std::function<std::shared_ptr<CollectionReusableView>()> factory);
    // Never nullptr: without a registration a plain cell (view) is made.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& id, const IndexPath& ip);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                             const std::string& id, const IndexPath& ip);

    void reloadData();
    // The paths are not used: this and the five edits below are full reloads, so what the data
    // source reports is the sole record of what changed.
    void reloadItems(const std::vector<IndexPath>&) { reloadData(); }
    void reloadSections(const std::vector<int>&) { reloadData(); }
    void insertItems(const std::vector<IndexPath>&) { reloadData(); }
    void deleteItems(const std::vector<IndexPath>&) { reloadData(); }
    void insertSections(const std::vector<int>&) { reloadData(); }
    void deleteSections(const std::vector<int>&) { reloadData(); }
    // Moves the shown cell of `from` (the same cell object) to `to`; the data
    // source has already moved its item.  The items between shift by one.
    void moveItem(const IndexPath& from, const IndexPath& to);
    // Runs the updates, reloads, and completes on the next turn.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});

    // Answers from the stored counts, not by asking the data source again, so a change there does
    // not show until counts_ is refilled.
    int numberOfSections() const { return int(counts_.size()); }
    int numberOfItems(int section) const;
    int totalRowCount() const override;
    std::optional<LayoutAttributes> layoutAttributesForItem(const IndexPath& ip);

    std::shared_ptr<CollectionViewCell> cellForItem(const IndexPath& ip);
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(Point p);
    std::shared_ptr<CollectionReusableView> supplementaryView(const std::string& kind, const IndexPath& ip);

    void scrollToItem(const IndexPath& ip, ScrollPosition position, bool animated);
    void selectItem(const std::optional<IndexPath>& ip, bool animated, ScrollPosition position);
    void deselectItem(const IndexPath& ip, bool animated);
    // Copied from an ordered set, so the paths come sorted and without duplicates, not in the
    // order they were selected.
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }

    // A person's tap on an item.
    bool userSelectItem(const IndexPath& ip);

    void layoutSubviews() override;

protected:
    void contentOffsetChanged() override;

private:
    void prepareLayout();
    void updateVisible();

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    // Item count by section; the size of the vector is the number of sections.
    std::vector<int> counts_;
    VisibleCells<CollectionViewCell> visible_;
    // The kind is part of the key because the flow layout gives a section's header and footer the
    // same path, {section, 0}.
    std::map<std::pair<std::string, IndexPath>, std::shared_ptr<CollectionReusableView>> supplementary_;
    ReusePool<CollectionViewCell> cellPool_;
    std::map<std::string, ReusePool<CollectionReusableView>> supplementaryPools_;
    // Selection is kept by path and not by cell, since a cell object is reused for other items
    // after it scrolls away.
    std::set<IndexPath> selected_;
};

using CollectionViewPtr = std::shared_ptr<CollectionView>;

}  // namespace kit
