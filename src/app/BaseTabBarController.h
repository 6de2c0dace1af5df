#pragma once
// The root of the interface: four tabs (news, discover, car, user), each a
// navigation stack.  White bar with the app's tab images, grey titles and a
// thin light top line instead of the system hairline.  The orientation
// question goes to the selected tab.

#include "kit/ui/TabBarController.h"

namespace client {

class BaseTabBarController : public kit::TabBarController {
public:
    static constexpr int kNewsTab = 0;
    static constexpr int kDiscoverTab = 1;
    static constexpr int kCarTab = 2;
    static constexpr int kUserTab = 3;
    static constexpr double kTopLineHeight = 0.45;

    std::string_view className() const override { return "BaseTabBarController"; }

    void viewDidLoad() override;
    bool shouldAutorotate() const override;
    unsigned supportedOrientations() const override;
};

}  // namespace client
