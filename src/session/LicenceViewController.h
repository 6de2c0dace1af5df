#pragma once
// The service's user agreement: a page of the back end's web host, loaded
// once with a time stamp so that no cached copy shows.  Presented modally
// from the account screens; its back button closes it.

#include <memory>
#include <string>

#include "kit/ui/WebView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class LicenceViewController : public BaseViewController, public kit::WebViewDelegate {
public:
    std::string_view className() const override { return "LicenceViewController"; }
    ~LicenceViewController() override;

    std::shared_ptr<kit::WebView> webView;

    // The agreement's address at this moment.
    static std::string agreementURL();

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void backClicked();
    void back() override { backClicked(); }

    void didStartLoad(kit::WebView& view) override;
    void didFinishLoad(kit::WebView& view) override;
    void didFailLoad(kit::WebView& view, const std::string& error) override;

private:
    void buildTopBar();
};

}  // namespace client
