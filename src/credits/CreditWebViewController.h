#pragma once
// A page of the hosted credit mall.  The first mall page on a navigation
// stack carries out the navigation wishes of all mall pages above it (open a
// page on top, back, back with a refresh, back to the first page); each page
// takes its title and an optional share description from the loaded
// document, reloads an address it was given when it next appears, and while
// it is on screen the web traffic's agent ends with the mall's suffix.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/WebView.h"
#include "src/credits/CreditWebView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class CreditWebViewController : public BaseViewController, public kit::WebViewDelegate {
public:
    static constexpr const char* kAgentVersion = "1.0.1";

    static std::shared_ptr<CreditWebViewController> initWithUrl(const std::string& url);
    static std::shared_ptr<CreditWebViewController> initWithRequest(kit::URLRequest request);
    // A page to present in a navigation controller of its own: a "返回" item
    // closes it, and it carries out the navigation words itself.
    static std::shared_ptr<CreditWebViewController> initWithUrlByPresent(const std::string& url);
    ~CreditWebViewController() override;

    std::string_view className() const override { return "CreditWebViewController"; }

    kit::URLRequest request;
    std::shared_ptr<CreditWebView> webView;
    std::string shareUrl;
    std::string shareThumbnail;
    std::string shareTitle;
    std::string shareSubtitle;
    std::shared_ptr<kit::BarButtonItem> shareButton;
    std::shared_ptr<kit::ActivityIndicator> activity;
    // Loaded when the page next appears.
    std::optional<std::string> needRefreshUrl;
    // Shown after a failed load; a tap loads the page again.
    std::shared_ptr<kit::Button> reloadButton;

    void dismiss();
    void refreshParentPage(const kit::URLRequest& r);
    // The stack the navigation words act on; none for a page no longer on it.
    std::shared_ptr<kit::NavigationController> getNavCon();

    void shouldNewOpen(const kit::Notification& n);
    void shouldBackRefresh(const kit::Notification& n);
    void shouldBack(const kit::Notification& n);
    void shouldBackRoot(const kit::Notification& n);
    void shouldBackRootRefresh(const kit::Notification& n);
    void setRefreshCurrentUrl(const kit::Notification& n);
    void onShareClick();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void didStartLoad(kit::WebView& view) override;
    void didFinishLoad(kit::WebView& view) override;
    void didFailLoad(kit::WebView& view, const std::string& error) override;

    // What web views send while a mall page is on screen, and otherwise.
    static std::string mallUserAgent();
    static std::string plainUserAgent();

private:
    void observeNavigationWords();
    // The first mall page on the stack (from its bottom), if any.
    static std::shared_ptr<CreditWebViewController> firstMallPage(const kit::NavigationController& nav);
    static void registerUserAgent(const std::string& agent);
    void showShareDescription(const std::string& text);
    void updateShareTap();

    std::vector<kit::ObserverToken> observations_;
    // The share item's stand-in in the screen's own navigation view (the
    // platform bar stays hidden).
    std::shared_ptr<kit::Button> shareTap_;
};

}  // namespace client
