#pragma once
// The settings page: rows to the notice and privacy choices, the about and
// feedback pages and the app's store page, the cache figure with its
// clearing, and signing out (hidden for a visitor).

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/AlertView.h"
#include "kit/ui/Label.h"
#include "src/ui/BaseScrollView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class SetViewController : public BaseViewController, public kit::AlertViewDelegate {
public:
    static constexpr int kExitTag = 11;
    static constexpr int kClearTag = 22;

    std::string_view className() const override { return "SetViewController"; }

    std::weak_ptr<BaseScrollView> scrollView;
    std::weak_ptr<kit::Label> cacheSizeLab;
    std::weak_ptr<kit::View> exitView;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void notificationClicked();
    void privacySet();
    void aboutClicked();
    void feedbackClicked();
    void gradeClicked();
    void clearCacheClicked();
    void userExitLogin();
    void alertViewClickedButtonAtIndex(kit::AlertView& alert, int index) override;

    // The figure in megabytes as the label shows it: "%.2fM" from 1 MB,
    // else "%.2fK" of the kilobytes.
    static std::string cacheSizeText(float megabytes);
    // The image loader's disk cache plus the Library/Caches folder, in
    // megabytes (blocking: run it off the main loop).
    static float measureCacheSize(std::uintmax_t imageCacheBytes, const std::string& cachesFolder);
    // The app's page in the store ("" when the settings name none).
    static std::string appStoreURL();

private:
    void measureCache();
    void clearCache();
    void signOut();
    void push(const std::string& target);

    std::shared_ptr<BaseScrollView> scroll_;
    std::shared_ptr<kit::Label> cacheLabel_;
    std::shared_ptr<kit::View> exit_;
    // Raised by each measurement and each clearing: only the latest
    // measurement's answer may reach the label.
    std::uint64_t cacheGeneration_ = 0;
};

}  // namespace client
