/*
 * Shows the album as a grid and keeps the chosen assets in the order they were tapped. Each tap
 * goes through one toggle, which changes the selection first, then the cell, the button's title
 * and lastly the delegate. Finishing and cancelling only tell the delegate; neither clears the
 * selection nor closes the picker.
 */
#include "kit/media/AssetPickerController.h"

#include <algorithm>

#include "kit/media/PickerGrid.h"
#include "kit/ui/Button.h"

namespace kit {

void AssetPickerController::viewDidLoad() {
    auto root = view();
    root->backgroundColor = Color::rgb(255, 255, 255);
    const Rect bounds = root->bounds();
    assets_ = PhotoLibrary::assets();
    grid_ = makePickerGrid(bounds, assets_, [this](std::size_t index) { toggleAsset(index); });
    root->addSubview(grid_);
    auto cancelButton = pickerButton("取消", {10, 20, 60, 44});
    cancelButton->setTitleColor(Color::black());
    cancelButton->addTarget(this, ControlEvent::TouchUpInside, [this] { cancel(); });
    root->addSubview(cancelButton);
    doneButton_ = pickerButton("完成", {bounds.width - 90, 20, 80, 44});
    doneButton_->setTitleColor(Color::black());
    doneButton_->addTarget(this, ControlEvent::TouchUpInside, [this] { done(); });
    root->addSubview(doneButton_);
    updateDoneTitle();
}

bool AssetPickerController::toggleAsset(std::size_t index) {
    // The album is otherwise read when the view loads; this lets a toggle work before that.
    if (assets_.empty()) assets_ = PhotoLibrary::assets();
    if (index >= assets_.size()) return false;
    const PhotoAsset& asset = assets_[index];
    auto found = std::find(selected_.begin(), selected_.end(), asset);
    const bool selecting = found == selected_.end();
    if (selecting) {
        // The limit is checked only when adding, so with 9 of 9 chosen a chosen picture can still
        // be taken off. The signed comparison makes a negative limit refuse everything.
        if (static_cast<int>(selected_.size()) >= maximumNumberOfSelection) return false;
        selected_.push_back(asset);
    } else {
        selected_.erase(found);
    }
    // Cells are matched to assets by position, so the grid's subviews must stay in album order.
    if (grid_ && index < grid_->subviews().size()) {
        if (auto cell = std::dynamic_pointer_cast<Button>(grid_->subviews()[index])) cell->setSelected(selecting);
    }
    updateDoneTitle();
    if (selecting) {
        if (auto d = delegate.lock()) d->assetPickerDidSelectAsset(*this, asset);
    }
    return true;
}

void AssetPickerController::done() {
    if (auto d = delegate.lock()) d->assetPickerDidFinishPicking(*this, selected_);
}

void AssetPickerController::cancel() {
    if (auto d = delegate.lock()) d->assetPickerDidCancel(*this);
}

void AssetPickerController::updateDoneTitle() {
    // There is no button until the view has loaded, and a toggle may come earlier.
    if (!doneButton_) return;
    const bool count = showsNumberOfSelectedAssets && !selected_.empty();
    doneButton_->setTitle(count ? "完成(" + std::to_string(selected_.size()) + ")" : "完成");
}

}  // namespace kit
