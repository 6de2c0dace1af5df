/*
 * Adds text fields, a weakly held delegate and a click block to the shared alert. The fields reach
 * the screen through accessoryViews, which AlertBase's build reads each time it lays out the
 * panel. The hooks skip a delegate that has gone away.
 */
#include "kit/ui/AlertView.h"

namespace kit {

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : delegate_(std::move(delegate)) {
    setTitle(std::move(title));
    setMessage(std::move(message));
    // Cancel comes first here: with a cancel title and two others the indexes are 0, 1 and 2.
    // Without a cancel title the others start at 0.
    if (!cancelButtonTitle.empty()) cancelButtonIndex = addButton(std::move(cancelButtonTitle));
    for (auto& t : otherButtonTitles) {
        int i = addButton(std::move(t));
        if (firstOther_ < 0) firstOther_ = i;
    }
}

void AlertView::setAlertViewStyle(Style s) {
    style_ = s;
    // The fields are replaced, not reused, so text typed into the old ones does not carry over to
    // the new style.
    fields_.clear();
    int count = s == Style::Default ? 0 : (s == Style::LoginAndPasswordInput ? 2 : 1);
    for (int i = 0; i < count; ++i) {
        auto f = std::make_shared<TextField>();
        f->secureTextEntry = s == Style::SecureTextInput || (s == Style::LoginAndPasswordInput && i == 1);
        f->borderStyle = TextBorderStyle::Line;
        fields_.push_back(f);
    }
    if (isShown()) build();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const {
    if (index < 0 || index >= int(fields_.size())) return nullptr;
    return fields_[std::size_t(index)];
}

std::vector<std::shared_ptr<View>> AlertView::accessoryViews() const { return {fields_.begin(), fields_.end()}; }

void AlertView::willPresent() {
    if (auto d = delegate()) d->willPresentAlertView(*this);
}

void AlertView::didPresent() {
    if (auto d = delegate()) d->didPresentAlertView(*this);
}

void AlertView::clicked(int index) {
    if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
    if (onClick) onClick(*this, index);
}

void AlertView::willDismiss(int index) {
    // The fields give up first responder while the alert is still in its window, since AlertBase
    // removes it only after this hook.
    for (auto& f : fields_) f->resignFirstResponder();
    if (auto d = delegate()) d->alertViewWillDismiss(*this, index);
}

void AlertView::didDismiss(int index) {
    if (auto d = delegate()) d->alertViewDidDismiss(*this, index);
}

}  // namespace kit
