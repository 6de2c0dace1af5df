#pragma once
// The mall's web view.  It is its own load decision: every address it is
// about to load, redirect hops included, goes through CreditUrlHook, and the
// navigation words, the login link and the auto-login visit become
// notifications.  The load callbacks go on to webDelegate.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/WebView.h"

namespace client {

class CreditWebView : public kit::WebView {
public:
    CreditWebView();
    explicit CreditWebView(const kit::Rect& frame);
    CreditWebView(const kit::Rect& frame, std::string url);

    // The address the view was made for.
    std::string urlString;
    // Receives the load callbacks; not retained.
    std::weak_ptr<kit::WebViewDelegate> webDelegate;
    // Tells this view apart in the notifications' "webView".
    std::int64_t identity() const { return identity_; }

    // The load decision for an address.
    bool shouldStartLoad(const kit::URLRequest& request);

private:
    class Decider;
    std::shared_ptr<Decider> decider_;
    std::int64_t identity_ = 0;
};

}  // namespace client
