/*
 * Builds a sheet's buttons in a fixed order and passes AlertBase's show, click and dismissal steps
 * on to the delegate. The delegate is held weakly and locked for each call, so one that has gone
 * away is skipped.
 */
#include "kit/ui/ActionSheet.h"

namespace kit {

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::string cancelButtonTitle, std::string destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : delegate_(std::move(delegate)) {
    setTitle(std::move(title));
    // Indexes follow the order of the addButton calls: a destructive title, two others and a
    // cancel title get 0, 1, 2 and 3. An empty destructive or cancel title adds no button and
    // leaves its index at -1.
    if (!destructiveButtonTitle.empty()) destructiveButtonIndex = addButton(std::move(destructiveButtonTitle));
    for (auto& t : otherButtonTitles) {
        int i = addButton(std::move(t));
        if (firstOther_ < 0) firstOther_ = i;
    }
    if (!cancelButtonTitle.empty()) cancelButtonIndex = addButton(std::move(cancelButtonTitle));
}

void ActionSheet::willPresent() {
    if (auto d = delegate()) d->willPresentActionSheet(*this);
}

void ActionSheet::didPresent() {
    if (auto d = delegate()) d->didPresentActionSheet(*this);
}

void ActionSheet::clicked(int index) {
    // The delegate hears first, then the block; AlertBase dismisses the sheet after both.
    if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, index);
    if (onClick) onClick(*this, index);
}

void ActionSheet::willDismiss(int index) {
    if (auto d = delegate()) d->actionSheetWillDismiss(*this, index);
}

void ActionSheet::didDismiss(int index) {
    if (auto d = delegate()) d->actionSheetDidDismiss(*this, index);
}

}  // namespace kit
