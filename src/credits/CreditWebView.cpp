/*
 * Turns certain loads into notifications. The Decider, installed as the view's own delegate, hands
 * load decisions to shouldStartLoad and the other callbacks to webDelegate if that is still alive.
 * shouldStartLoad asks CreditUrlHook, posts what was found and returns false for a login link or a
 * navigation word.
 */
#include "src/credits/CreditWebView.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Value.h"
#include "src/credits/CreditMallState.h"
#include "src/credits/CreditUrlHook.h"

namespace client {

// The view's own delegate: decides loads and passes the callbacks on.
class CreditWebView::Decider final : public kit::WebViewDelegate {
public:
    bool shouldStartLoad(kit::WebView& view, const kit::URLRequest& request, kit::WebNavigationType) override {
        return static_cast<CreditWebView&>(view).shouldStartLoad(request);
    }
    void didStartLoad(kit::WebView& view) override {
        if (auto d = target(view)) d->didStartLoad(view);
    }
    void didFinishLoad(kit::WebView& view) override {
        if (auto d = target(view)) d->didFinishLoad(view);
    }
    void didFailLoad(kit::WebView& view, const std::string& error) override {
        if (auto d = target(view)) d->didFailLoad(view, error);
    }

private:
    static std::shared_ptr<kit::WebViewDelegate> target(kit::WebView& view) {
        return static_cast<CreditWebView&>(view).webDelegate.lock();
    }
};

// The delegated constructor has set scalesPageToFit to true; a view made without a frame turns it
// off again.
CreditWebView::CreditWebView() : CreditWebView(kit::Rect{}) { scalesPageToFit = false; }

CreditWebView::CreditWebView(const kit::Rect& frame) : kit::WebView(frame) {
    scalesPageToFit = true;
    // Counting up first makes the first id 1, which leaves 0 free to mean no web view.
    identity_ = ++CreditMallState::current().lastWebViewId;
    decider_ = std::make_shared<Decider>();
    setDelegate(decider_);
}

CreditWebView::CreditWebView(const kit::Rect& frame, std::string url) : CreditWebView(frame) {
    urlString = std::move(url);
}

bool CreditWebView::shouldStartLoad(const kit::URLRequest& request) {
    // An observer may drop the last other reference to this view while handling a post; this one
    // holds it until the return.
    auto keep = weak_from_this().lock();
    const auto decision = CreditUrlHook::inspect(request.url);
    auto& center = kit::NotificationCenter::defaultCenter();
    if (decision.autoLogin) center.post("duiba-autologin-visit", {}, kit::Value{{"webView", identity_}});
    if (decision.loginLink) {
        // currentUrl comes from the view's own request, not from the link being refused.
        center.post("duiba-login-click", kit::Value(identity_),
                    kit::Value{{"currentUrl", this->request().url}, {"webView", identity_}});
        return false;
    }
    if (!decision.word.empty()) {
        center.post(decision.word, {}, kit::Value{{"url", decision.changedUrl}});
        return false;
    }
    return true;
}

}  // namespace client
