#pragma once
// "隐私设置": who may see my posting activity (a row to its choice screen)
// and a switch that controls nothing.  Leaving it sends pending choices.

#include <memory>
#include <vector>

#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"
#include "src/ui/BaseScrollView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class PrivacyViewController : public BaseViewController {
public:
    std::string_view className() const override { return "PrivacyViewController"; }

    std::weak_ptr<BaseScrollView> scrollView;
    std::weak_ptr<kit::Switch> privacySwitch;
    std::weak_ptr<kit::Label> dynamicStatuLab;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void privacyClicked() {}
    void dynamicClicked();

private:
    std::vector<std::shared_ptr<kit::View>> views_;
};

}  // namespace client
