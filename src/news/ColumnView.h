#pragma once
// The channel editor: the subscribed channels above (the menu's own list),
// the other channels below.  A tap moves a channel to the other section with
// a flying label, a subscribed channel's delete button puts it first among
// the others, and a drag reorders the subscribed ones.  Fixed channels stay
// where they are.  Taps and drags need a signed-in user; the delete button
// does not.  The editor only changes its two lists: its host saves them.

#include <memory>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/View.h"
#include "src/news/NewsTag.h"
#include "src/ui/DeleteDelegate.h"

namespace client {

using NewsTagList = std::vector<NewsTagPtr>;

class ColumnView : public kit::View,
                   public kit::CollectionViewDataSource,
                   public kit::CollectionViewDelegate,
                   public DeleteDelegate {
public:
    static constexpr double kFlightSeconds = 0.3;
    static constexpr double kShowSeconds = 0.4;
    // How near a dragged channel's centre comes to a slot's centre to take it.
    static constexpr double kSlotReach = 12;

    static std::shared_ptr<ColumnView> initWithFrame(const kit::Rect& frame);
    explicit ColumnView(const kit::Rect& frame) : kit::View(frame) {}
    std::string_view className() const override { return "ColumnView"; }

    std::shared_ptr<kit::Button> leftButton;
    bool hasShowing = false;
    bool isSort = true;
    bool lastIsHidden = false;
    // Shared with the news home, whose menu shows this very list.
    std::shared_ptr<NewsTagList> selectedArray = std::make_shared<NewsTagList>();
    NewsTagList optionalArray;
    std::shared_ptr<kit::CollectionView> collectionView;
    std::shared_ptr<kit::Label> animationLabel;
    std::vector<kit::LayoutAttributes> cellAttributesArray;
    std::shared_ptr<kit::View> topView;
    std::shared_ptr<kit::Layer> dashLayer;

    void show();
    void dismiss();
    void enterBack();
    bool dashShown() const;
    void deleteItemWithIndexPath(const kit::IndexPath& ip) override;
    void sortItem(kit::PanGestureRecognizer& pan);
    void setDashLayerWithcenter(kit::Point center, kit::Size size);
    void hideDashLayer();

    int numberOfSections(kit::CollectionView&) override { return 2; }
    int numberOfItems(kit::CollectionView& view, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& view, const kit::IndexPath& ip) override;
    std::shared_ptr<kit::CollectionReusableView> viewForSupplementary(kit::CollectionView& view, const std::string& kind,
                                                                      const kit::IndexPath& ip) override;
    std::optional<kit::Size> sizeForItem(kit::CollectionView& view, const kit::IndexPath& ip) override;
    std::optional<kit::Size> referenceSizeForHeader(kit::CollectionView& view, int section) override;
    void didSelectItem(kit::CollectionView& view, const kit::IndexPath& ip) override;

private:
    void build();
    bool flying() const { return animationLabel->superview() != nullptr; }
    void fly(const NewsTagPtr& tag, const kit::IndexPath& from, int toSection);
    void setTitleHidden(const kit::IndexPath& ip, bool hidden);
    kit::Rect slotFrame(const kit::IndexPath& ip);
    // The subscribed cells' delete buttons name their rows afresh, in order.
    void renumberSubscribed();

    kit::ObserverToken enterBackObserver_;
};

}  // namespace client
