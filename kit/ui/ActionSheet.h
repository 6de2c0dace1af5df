#pragma once
// An action sheet: a destructive button first (when given), the other
// buttons, and the cancel button last.  The delegate (or the block) hears
// which button a person tapped.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/AlertBase.h"

namespace kit {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int /*index*/) {}
    virtual void willPresentActionSheet(ActionSheet&) {}
    virtual void didPresentActionSheet(ActionSheet&) {}
    virtual void actionSheetWillDismiss(ActionSheet&, int /*index*/) {}
    virtual void actionSheetDidDismiss(ActionSheet&, int /*index*/) {}
};

class ActionSheet : public AlertBase {
public:
    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate = {}, std::string cancelButtonTitle = "",
                std::string destructiveButtonTitle = "", std::vector<std::string> otherButtonTitles = {});
    std::string_view className() const override { return "ActionSheet"; }

    void setDelegate(std::weak_ptr<ActionSheetDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    std::function<void(ActionSheet&, int index)> onClick;
    int destructiveButtonIndex = -1;
    int firstOtherButtonIndex() const { return firstOther_; }

    // Shown over the key window whatever view is given.
    void showInView(const std::shared_ptr<View>&) { show(); }

protected:
    void willPresent() override;
    void didPresent() override;
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;

private:
    std::weak_ptr<ActionSheetDelegate> delegate_;
    int firstOther_ = -1;
};

using ActionSheetPtr = std::shared_ptr<ActionSheet>;

}  // namespace kit
