#pragma once
// The section header of the channel and board pickers: a title on the left,
// an optional icon before it, and an action button on the right whose
// selected state its user sets and whose taps reach a block.

#include <functional>
#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionReusableView.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace client {

class ColumnReusableView : public kit::CollectionReusableView {
public:
    ColumnReusableView();
    std::string_view className() const override { return "ColumnReusableView"; }

    std::shared_ptr<kit::Label> titleLabel;
    std::shared_ptr<kit::Button> clickButton;
    // The icon, made on the first setImage.
    std::shared_ptr<kit::ImageView> imageView;

    bool buttonHidden() const { return buttonHidden_; }
    // Changes the button only when the value differs from the last one given.
    void setButtonHidden(bool hidden);
    // Shows the icon before the title.
    void setImage(kit::ImagePtr image);
    // An empty block keeps the one set before.
    void clickWithBlock(std::function<void(bool selected)> block);
    // The button's action: flips its selected flag and tells the block.
    void clickAction();
    void layoutSubviews() override;

private:
    std::function<void(bool)> clickBlock_;
    bool buttonHidden_ = false;
};

}  // namespace client
