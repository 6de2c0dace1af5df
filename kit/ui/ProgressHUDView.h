#pragma once
// The progress HUD on screen: mirrors ProgressHUD's state as a panel over
// the key window (a spinner, a progress bar or an icon, and the status text).

#include <memory>

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/View.h"

namespace kit {

class ProgressHUDView : public View {
public:
    ProgressHUDView();
    std::string_view className() const override { return "ProgressHUDView"; }

    // Makes the view follow ProgressHUD from now on (done by windows when shown).
    static void install();
    // The HUD's view (whether or not it is on screen).
    static std::shared_ptr<ProgressHUDView> shared();
    static void reset();

    const std::shared_ptr<Label>& statusLabel() const { return status_; }
    const std::shared_ptr<ActivityIndicator>& spinner() const { return spinner_; }
    const std::shared_ptr<ImageView>& iconView() const { return icon_; }
    const std::shared_ptr<ProgressView>& progressView() const { return progress_; }
    std::string visibleText() const override { return status_->text(); }

    // Reads ProgressHUD and shows or hides itself.
    void update();

private:
    std::shared_ptr<View> panel_;
    std::shared_ptr<Label> status_;
    std::shared_ptr<ActivityIndicator> spinner_;
    std::shared_ptr<ImageView> icon_;
    std::shared_ptr<ProgressView> progress_;
};

}  // namespace kit
