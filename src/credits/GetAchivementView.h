#pragma once
// The award pop-up: a clear layer over the whole app window carrying the
// award card.  "领取奖励" closes the card and claims the award once; any
// close tells the delegate dismissView once, after the card's fade, and
// takes the layer out of the window, which held it.

#include <memory>

#include "kit/foundation/Value.h"
#include "kit/ui/View.h"
#include "src/ui/AchieveNoticeViewDelegate.h"
#include "src/ui/GetAchivementViewDelegate.h"

namespace client {

class AchieveNoticeView;

class GetAchivementView : public kit::View,
                          public AchieveNoticeViewDelegate,
                          public GetAchivementViewDelegate {
public:
    // The card a claim is made for.
    static constexpr int kCardTag = 950;

    // The frame is not used: the layer is the size of the screen.
    explicit GetAchivementView(const kit::Rect& frame);
    std::string_view className() const override { return "GetAchivementView"; }

    kit::Value dataDic;
    std::weak_ptr<GetAchivementViewDelegate> delegate;

    // Shows the reply's "awards" on top of the application's window (the
    // view is not used) and counts one more unclaimed achievement.
    void showInView(const std::shared_ptr<kit::View>& view, const kit::Value& data);
    void dismiss();
    // Escape closes it as a tap on it does.
    bool accessibilityPerformEscape() override {
        dismiss();
        return true;
    }
    const std::shared_ptr<AchieveNoticeView>& card() const { return card_; }

    void clickCertainBtnInView(kit::View* view) override;
    void dismissView(kit::View* view) override;

private:
    void claim();
    std::shared_ptr<AchieveNoticeView> card_;
    bool claimed_ = false;
    bool dismissed_ = false;
};

}  // namespace client
