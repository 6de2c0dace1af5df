#pragma once
// "新消息通知": whether the system lets the app notify, switches for replies
// to my posts and to my article comments, the live-notice and new-post-notice
// choices (each a row to its choice screen) and two switches for sound and
// vibration that control nothing.  Leaving it sends pending choices.

#include <memory>
#include <vector>

#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"
#include "src/ui/BaseScrollView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class NotificationViewController : public BaseViewController {
public:
    std::string_view className() const override { return "NotificationViewController"; }

    std::weak_ptr<BaseScrollView> scrollView;
    std::weak_ptr<kit::Label> statusLab;
    std::weak_ptr<kit::Switch> voiceSwitch;
    std::weak_ptr<kit::Switch> shakeSwitch;
    std::weak_ptr<kit::Switch> discussSwitch;
    std::weak_ptr<kit::Switch> commentSwitch;
    std::weak_ptr<kit::Label> liveStatuLab;
    std::weak_ptr<kit::Label> receiveDynamicLab;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void discussClicked(kit::Switch& sender);
    void commentClicked(kit::Switch& sender);
    void liveClicked();
    void listenDynamicClicked();
    void setSwitch() {}

private:
    void initView();

    // The layout's views, held here; the outlets above are weak.
    std::vector<std::shared_ptr<kit::View>> views_;
};

}  // namespace client
