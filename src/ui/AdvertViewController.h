#pragma once
// The in-app web page: one page of the service (or an article's original
// address) under the navigation view with a thin load-progress bar, or, in
// article mode, over the whole screen with a round back button of its own.
// The title is fixed by `titleName` or follows the page.
//
// Pages call the app through the script bridge only when they come from
// the service's own hosts: a subclass publishes itself with
// publishScriptBridge(), which refuses every other page.

#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/WebView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/JavaScriptNativeDelegate.h"

namespace client {

class AdvertViewController : public BaseViewController,
                             public kit::WebViewDelegate,
                             public JavaScriptNativeDelegate {
public:
    // The name the bridge object has in a page's script context.
    static constexpr const char* kScriptBridgeName = "vantrel";
    // Addresses of app pages in the platform's app store; the newer web view
    // hands them to the system as well as loading them.
    static constexpr const char* kAppStorePagePrefix = "https://itunes.apple.com/";

    ~AdvertViewController() override;
    std::string_view className() const override { return "AdvertViewController"; }

    // Set before the screen is shown.
    std::string adUrl;
    // A fixed title; when empty the page's own title is shown.
    std::string titleName;
    // Article mode: full-screen page, no progress bar, own back button.
    bool isNewsGoto = false;
    // Always the older web view (the one with a script context).
    bool onlyUIWebView = false;

    // Exactly one of the two is set once the view is built.
    std::shared_ptr<kit::WebView> webView;    // the older kind
    std::shared_ptr<kit::WebView> wkWebView;  // the newer kind
    // The web view whose script context holds the bridge; empty in the base.
    std::weak_ptr<kit::WebView> jsContext;
    // The back button of article mode.
    std::shared_ptr<kit::Button> myBackBtn;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The older web view finished a load: the title follows the page.
    // Subclasses extending it run this base step first.
    virtual void webViewDidFinishLoad(kit::WebView& view);

    // Bridge operations a page may call; they do nothing here.
    void plateCheerUp() override {}
    void plateCheerUpShare() override {}
    void originalArticleGetUrl(const kit::Value& /*url*/) override {}

    // True for an http or https address on the host (and port) of the
    // settings' "backend.host" or "backend.web_host".
    static bool isServicePage(const std::string& url);

    // kit::WebViewDelegate
    bool shouldStartLoad(kit::WebView& view, const kit::URLRequest& request, kit::WebNavigationType type) override;
    void didFinishLoad(kit::WebView& view) override;

protected:
    // Publishes this screen's bridge operations under kScriptBridgeName in
    // the view's script context and keeps the view as `jsContext`, when the
    // loaded page is one of the service's; false (nothing published) for
    // any other page.
    bool publishScriptBridge(kit::WebView& view);

private:
    void initView();
    void showLoadProgress(double progress);
    void followPageTitle(const std::string& title);

    std::shared_ptr<kit::ProgressView> progressBar_;
};

}  // namespace client
