#pragma once
// The first-run guide: four full-screen pictures to page through, a page
// indicator, a skip button that goes once the user pages on, and an enter
// button on the last page.  Either button hands the window to the tab bar.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/ScrollView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class GuideViewController : public BaseViewController, public kit::ScrollViewDelegate {
public:
    static constexpr int kPageCount = 4;

    std::string_view className() const override { return "GuideViewController"; }

    void viewDidLoad() override;
    void tap();
    void scrollViewDidScroll(kit::ScrollView& scroll) override;

    const std::shared_ptr<kit::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<kit::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<kit::Button>& skipButton() const { return skipBtn_; }
    const std::shared_ptr<kit::Button>& enterButton() const { return enterBtn_; }

private:
    std::shared_ptr<kit::ScrollView> scrollView_;
    std::shared_ptr<kit::PageControl> pageControl_;
    std::shared_ptr<kit::Button> skipBtn_;
    std::shared_ptr<kit::Button> enterBtn_;
};

}  // namespace client
