#pragma once
// The award card over its dimming background: a white 280 × 200 card under
// a banner standing over its top edge, the achievement's description, icon
// and title, and the buttons "暂不领取" and "领取奖励".  It springs in and
// fades out; once closing it takes no further taps.

#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/ui/AchieveNoticeViewDelegate.h"

namespace client {

class AchieveNoticeView : public kit::View {
public:
    static constexpr double kCardWidth = 280;
    static constexpr double kCardHeight = 200;
    static constexpr double kOpenSeconds = 0.3;
    static constexpr double kCloseSeconds = 0.3;

    explicit AchieveNoticeView(const kit::Rect& frame);
    std::string_view className() const override { return "AchieveNoticeView"; }

    std::weak_ptr<AchieveNoticeViewDelegate> delegate;
    std::shared_ptr<kit::View> backView;
    std::shared_ptr<kit::View> mainView;
    std::shared_ptr<kit::ImageView> bannerView;
    std::shared_ptr<kit::Label> titleLabel;
    std::shared_ptr<kit::Label> awardnameLabel;
    std::shared_ptr<kit::ImageView> awardImage;
    std::shared_ptr<kit::Button> cancelBtn;
    std::shared_ptr<kit::Button> certainBtn;

    void showWithTitle(const std::string& title, const std::string& message, const std::string& cancelTitle,
                       const std::string& certainTitle, const std::string& icon,
                       const std::shared_ptr<kit::View>& view);
    void show();
    // Fades out, then tells the delegate and leaves; later calls do nothing.
    void dismiss();
    bool isClosing() const { return closing_; }
    // "领取奖励": the delegate's clickCertainBtnInView, unless already closing.
    void certainAction();
    // A tap on the white card: nothing, so it does not close the pop-up.
    void tapMain() {}

private:
    void mainLayout();
    bool closing_ = false;
};

}  // namespace client
