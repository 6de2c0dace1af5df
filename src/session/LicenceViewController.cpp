/*
 * Shows the agreement in a web view under a top bar, with the progress HUD following the load.
 * viewDidLoad builds both and requests the page, then the delegate callbacks show the HUD, dismiss
 * it or turn it into an error.
 */
#include "src/session/LicenceViewController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/CommonUtils.h"
#include "src/session/AccountFormViews.h"
#include "src/ui/WeakSelf.h"

namespace client {

LicenceViewController::~LicenceViewController() {
    // The web view is shared and may outlive this controller, so it is detached first; it is null
    // if viewDidLoad never ran.
    if (webView) webView->setDelegate({});
}

std::string LicenceViewController::agreementURL() {
    return CommonUtils::serviceWebBase() + "/pages/user's_agreement.html?rd=" +
           CommonUtils::getTimestamp();
}

void LicenceViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    navigationView->hidden = true;
    buildTopBar();
    const auto screen = kit::Screen::main();
    webView = std::make_shared<kit::WebView>(kit::Rect{0, kNavigationHeight, screen.width, screen.height - kNavigationHeight});
    // Set before loadRequest so that the start of the load is reported too.
    webView->setDelegate(weakSelf<LicenceViewController>(this));
    view()->addSubview(webView);
    webView->loadRequest(kit::URLRequest(agreementURL()));
}

void LicenceViewController::buildTopBar() {
    auto weak = weakSelf<LicenceViewController>(this);
    view()->addSubview(AccountFormViews::topBar(
        "用户协议", [weak] {
            if (auto self = weak.lock()) self->backClicked();
        },
        "co_navigationbar_back", "licence.back"));
}

void LicenceViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // Leaving in the middle of a load would otherwise keep the loading HUD up over the next
    // screen.
    kit::ProgressHUD::dismiss();
}

void LicenceViewController::backClicked() { dismissViewController(true); }

void LicenceViewController::didStartLoad(kit::WebView&) { kit::ProgressHUD::showWithStatus("加载中..."); }

void LicenceViewController::didFinishLoad(kit::WebView&) { kit::ProgressHUD::dismiss(); }

void LicenceViewController::didFailLoad(kit::WebView&, const std::string&) {
    kit::ProgressHUD::showErrorWithStatus("网络异常");
}

}  // namespace client
