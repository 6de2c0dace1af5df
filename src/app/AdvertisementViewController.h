#pragma once
// The splash screen of every launch: the server's advert page with a
// countdown skip button for 4 seconds, the advert image above a white band,
// or the launch image for 1.5 seconds; then the window goes back to the tab
// bar.  It decides from the configuration an earlier run stored, because it
// shows before this launch's configuration reply arrives.

#include <memory>
#include <string>

#include "kit/foundation/Timer.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/WebView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class AdvertisementViewController : public BaseViewController, public kit::WebViewDelegate {
public:
    enum Status { LaunchImage = 0, AdvertPage = 1, AdvertOver = 2 };
    static constexpr double kAdvertSeconds = 4;
    static constexpr double kLaunchImageSeconds = 1.5;
    static constexpr double kAdvertBand = 108;

    ~AdvertisementViewController() override;
    std::string_view className() const override { return "AdvertisementViewController"; }

    bool isFirstIn() const { return isFirstIn_; }
    void setIsFirstIn(bool firstIn) { isFirstIn_ = firstIn; }
    // The advert image address from this launch's configuration reply.
    void setAdvertiment(const std::string& address);

    void viewDidLoad() override;
    // Ends the screen (skip button, timed end) unless the user reads a page
    // opened from the advert.
    void removeAdImageView();
    void closeAd();
    void timeGo();

    bool shouldStartLoad(kit::WebView& web, const kit::URLRequest& request, kit::WebNavigationType type) override;
    void didFinishLoad(kit::WebView& web) override;

    int advertisementStatus() const { return advertisementStatus_; }
    const std::shared_ptr<kit::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<kit::WebView>& webView() const { return webView_; }
    const std::shared_ptr<kit::Button>& skipButton() const { return skipBtn_; }
    const std::shared_ptr<kit::Label>& countDown() const { return countDown_; }
    const std::shared_ptr<kit::Button>& closeButton() const { return closeBtn_; }
    bool isClicked() const { return isClicked_; }

private:
    void showAdvertPage();
    void buildSkipButton();
    void endAfter(double seconds);

    bool isFirstIn_ = false;
    int advertisementStatus_ = LaunchImage;
    std::string adUrl_;
    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<kit::WebView> webView_;
    std::shared_ptr<kit::Button> skipBtn_;
    std::shared_ptr<kit::Button> closeBtn_;
    std::shared_ptr<kit::Label> countDown_;
    kit::Timer timer_;
    bool goWebHtml_ = false;
    bool isClicked_ = false;
};

}  // namespace client
