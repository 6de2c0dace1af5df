#pragma once
// The traffic-violation lookup and payment page of the violation service.
// The page asks for the user id and hands over paid orders through its
// prompt calls; the screen submits the order, starts the WeChat payment and
// tells the page whether it was handed over.

#include <functional>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/WebView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class RegulationsController : public BaseViewController, public kit::WebViewDelegate {
public:
    std::string_view className() const override { return "RegulationsController"; }
    ~RegulationsController() override;

    std::string webUrl;
    std::string titleName;
    std::shared_ptr<kit::WebView> webView;

    void viewDidLoad() override;
    const std::shared_ptr<kit::ProgressView>& progressView() const { return progressView_; }

    // The page's prompt calls: "getUid" and "weixinPay" from the service's own pages.
    std::optional<std::string> runScriptPrompt(kit::WebView& view, const std::string& prompt,
                                               const std::string& defaultText) override;
    // The page's confirm calls: a native alert; the page hears the tapped button.
    void runScriptConfirmPanel(kit::WebView& view, const std::string& message,
                               std::function<void(bool)> answer) override;

private:
    void observe(kit::WebView& view, kit::WebView::Change change);
    void submitOrder(const std::string& orderText);
    void tellPage(bool handedOver);

    std::shared_ptr<kit::ProgressView> progressView_;
};

}  // namespace client
