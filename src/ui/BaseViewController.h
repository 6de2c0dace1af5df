#pragma once
// The base of every feature screen: hides the platform's navigation bar and
// draws its own dark 64-point navigation view with a back area and a centred
// title, keeps to portrait, and ends editing on any tap.

#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/InterfaceStyle.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

namespace client {

class BaseViewController : public kit::ViewController {
public:
    static constexpr double kNavigationHeight = 64;

    std::string_view className() const override { return "BaseViewController"; }

    // Subclasses may add to, hide, retarget or replace these.
    std::shared_ptr<kit::View> navigationView;
    std::shared_ptr<kit::Button> back_Btn;
    std::shared_ptr<kit::ImageView> naviBackImageView;
    // Not created here; the live rooms keep their full-screen picture in it.
    std::shared_ptr<kit::ImageView> backImageView;

    // Subclasses run these base steps first.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Leaves the screen: pops it, animated.
    virtual void back();
    // Any tap on the screen: ends editing (dismisses the keyboard).
    virtual void keyboardHide(kit::GestureRecognizer& tap);

    // Writes the text into the navigation view's title only.  A title set
    // before the view is built is shown once it is.
    void setTitle(std::string title) override;

    bool shouldAutorotate() const override { return false; }
    unsigned supportedOrientations() const override { return kit::Orientation::Portrait; }
    // The older per-orientation question: portrait alone.
    virtual bool shouldAutorotateToInterfaceOrientation(unsigned orientation) const {
        return orientation == kit::Orientation::Portrait;
    }

protected:
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }

private:
    void hidePlatformBar();

    std::shared_ptr<kit::Label> titleLabel_;
    std::string titleText_;
};

}  // namespace client
