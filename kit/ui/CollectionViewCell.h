/*
 * Declares the cell type that a collection view shows and reuses. Subclasses put their views in
 * contentView() and may override the virtual state setters to restyle themselves.
 */
#pragma once
// A collection view item: a content view for the subclass's views, optional
// background views and selection state.

#include <memory>

#include "kit/ui/CollectionReusableView.h"

namespace kit {

class CollectionViewCell : public CollectionReusableView {
public:
    CollectionViewCell();
    explicit CollectionViewCell(const Rect& frame);
    std::string_view className() const override { return "CollectionViewCell"; }

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> v);

    bool isSelected() const { return selected_; }
    // An override should call this version too: the flag is private, so otherwise isSelected() and
    // the selected background keep the old state.
    virtual void setSelected(bool s);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h);

    // Resizes the content and background views to the bounds; an override that skips it leaves
    // their frames stale.
    void layoutSubviews() override;

private:
    void updateBackgrounds();
    // Made in the constructor and not replaced by any setter.
    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

using CollectionViewCellPtr = std::shared_ptr<CollectionViewCell>;

}  // namespace kit
