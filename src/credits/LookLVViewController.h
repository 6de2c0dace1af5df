#pragma once
// "我的等级": the user's avatar, level text, a striped moving bar towards the
// next level and the hint for it.  A caller sets the four values, then
// pushes the screen.

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LinearProgressBar.h"
#include "src/ui/BaseViewController.h"

namespace client {

class LookLVViewController : public BaseViewController {
public:
    std::string_view className() const override { return "LookLVViewController"; }
    void viewDidLoad() override;

    std::string imgUrl;
    std::string userLv;
    std::string userNextLv;
    // 0 to 1; outside values show as the nearest end, no number as 0.
    double percentage = 0;

    std::shared_ptr<kit::ImageView> userImg;
    std::shared_ptr<kit::Label> lvLab;
    std::shared_ptr<kit::Label> hintLab;
    std::shared_ptr<kit::LinearProgressBar> progressView;

private:
    void loadOutlets();
    void initView();
};

}  // namespace client
