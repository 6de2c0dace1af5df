#pragma once
// Tabs of controllers with a tab bar at the bottom.  A person's tap on a tab
// asks the delegate, selects it and tells the delegate; tapping the selected
// tab of a navigation controller pops it to its root.  A switch ends any
// transition still running first.

#include <memory>
#include <vector>

#include "kit/ui/TabBar.h"
#include "kit/ui/ViewController.h"

namespace kit {

class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController&, ViewController&) { return true; }
    virtual void didSelectViewController(TabBarController&, ViewController&) {}
};

class TabBarController : public ViewController {
public:
    TabBarController() = default;
    std::string_view className() const override { return "TabBarController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    int selectedIndex() const { return selected_; }
    // Programmatic selection: the delegate is not asked.
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& vc);
    const std::shared_ptr<TabBar>& tabBar();

    std::weak_ptr<TabBarControllerDelegate> delegate;

    // As a person's tap on the tab: false when the delegate refuses or the index is out of range.
    bool userSelectTab(int index);
    // Hides the tab bar while the selected navigation stack shows a
    // controller that hides the bottom bar.
    void updateTabBarVisibility();

    void loadView() override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    void showSelected(const std::shared_ptr<ViewController>& from);
    void makeBar();

    std::vector<std::shared_ptr<ViewController>> tabs_;
    std::shared_ptr<TabBar> bar_;
    int selected_ = -1;
};

using TabBarControllerPtr = std::shared_ptr<TabBarController>;

}  // namespace kit
