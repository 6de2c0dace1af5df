/*
 * Shows a web page with a progress bar and links the page's script to native code. Changes of the
 * web view arrive in observe, which drives the title and the bar. A prompt call can return the
 * user id at once or start an order, whose outcome reaches the page later through tellPage. An
 * order runs from the prompt text through the server request to WeChat, and each way it can end
 * tells the page exactly once.
 */
#include "src/compare/RegulationsController.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "kit/services/WeChatApi.h"
#include "kit/ui/AlertView.h"
#include "src/compare/ViolationBridge.h"
#include "src/net/RegulationRequest.h"
#include "src/session/Users.h"

namespace client {
namespace {

constexpr double kFadeSeconds = 0.3;

}  // namespace

RegulationsController::~RegulationsController() {
    // The web view is shared and may outlive this screen, so the observer registered under this
    // key is taken off here. It is null when the view was never loaded.
    if (webView) webView->removeObserver(this);
}

void RegulationsController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    if (!titleName.empty()) setTitle(titleName);
    const kit::Screen& screen = kit::Screen::main();
    webView = std::make_shared<kit::WebView>(
        kit::Rect{0, kNavigationHeight, screen.width, screen.height - kNavigationHeight});
    progressView_ = std::make_shared<kit::ProgressView>();
    progressView_->setFrame({0, kNavigationHeight, screen.width, 2});
    progressView_->progressTintColor = kit::Color::rgb(255, 132, 0);
    // The web view belongs to this screen, so a strong pointer in its observer would keep both
    // alive forever. shared_from_this needs the screen to be owned by a shared_ptr already.
    std::weak_ptr<RegulationsController> weak =
        std::static_pointer_cast<RegulationsController>(kit::ViewController::shared_from_this());
    webView->addObserver(this, [weak](kit::WebView& view, kit::WebView::Change change) {
        if (auto self = weak.lock()) self->observe(view, change);
    });
    webView->setDelegate(std::weak_ptr<kit::WebViewDelegate>(weak.lock()));
    // Loading starts after the observer and delegate are set, so the first load's changes and
    // script calls are not missed.
    webView->loadRequest(kit::URLRequest(webUrl));
    view()->addSubview(webView);
    view()->addSubview(progressView_);
}

void RegulationsController::observe(kit::WebView& view, kit::WebView::Change change) {
    if (change == kit::WebView::Change::Title) {
        // A title given by the opener stays; the page's own title is used only without one.
        if (titleName.empty()) setTitle(view.title());
        return;
    }
    if (change == kit::WebView::Change::Loading && view.isLoading()) {
        // Every load shows the bar again; the fade of the last one hid it.
        progressView_->alpha = 1;
        progressView_->setProgress(0, false);
        return;
    }
    if (change != kit::WebView::Change::Progress) return;
    const double progress = view.estimatedProgress();
    progressView_->alpha = 1;
    progressView_->setProgress(progress, true);
    if (progress >= 1) {
        // The blocks hold the bar and not the screen, which may close during the fade. Progress
        // goes back to 0 only after the fade, so the bar is not seen running backwards.
        auto bar = progressView_;
        kit::View::animate(
            kFadeSeconds, kFadeSeconds, kit::AnimationOption::CurveEaseOut, [bar] { bar->alpha = 0; },
            [bar](bool) { bar->setProgress(0, false); });
    }
}

std::optional<std::string> RegulationsController::runScriptPrompt(kit::WebView& view, const std::string& prompt,
                                                                  const std::string& defaultText) {
    // The user id and orders go only to the violation service's own pages.
    if (!ViolationBridge::isServicePage(view.url())) return std::string();
    if (prompt == "getUid") return Users::getUID();
    // The page gets an empty answer right away, because a prompt needs its result at once while
    // the order is still on its way.
    if (prompt == "weixinPay") submitOrder(defaultText);
    return std::string();
}

void RegulationsController::runScriptConfirmPanel(kit::WebView&, const std::string& message,
                                                  std::function<void(bool)> answer) {
    kit::log::printf("confirm: %s", message.c_str());
    auto alert = std::make_shared<kit::AlertView>("温馨提醒", message, std::weak_ptr<kit::AlertViewDelegate>(), "取消",
                                                  std::vector<std::string>{"确定"});
    alert->onClick = [answer = std::move(answer)](kit::AlertView& view, int index) {
        // Only "确定" answers true; the cancel button answers false.
        if (answer) answer(index == view.firstOtherButtonIndex());
    };
    alert->show();
}

void RegulationsController::submitOrder(const std::string& orderText) {
    auto order = ViolationBridge::readOrder(orderText);
    if (!order) {
        kit::log::printf("weixinPay: order unreadable");
        tellPage(false);
        return;
    }
    kit::log::printf("weixinPay: %s", ViolationBridge::redacted(*order).c_str());
    // The strong pointer keeps the screen alive until the server replies, so the page can still be
    // told.
    auto self = std::static_pointer_cast<RegulationsController>(kit::ViewController::shared_from_this());
    const kit::Value& o = *order;
    RegulationRequest::submitOrderWithUid(
        o["uid"], o["car_no"], o["idx"], o["contact_name"], o["contact_tel"],
        [self](kit::Value reply, kit::Value) {
            const kit::Value& result = reply["result"];
            // Any status but 1 is a refusal: the page is told first, then the server's reason is
            // shown.
            if (result.get("status").intValue() != 1) {
                self->tellPage(false);
                auto alert = std::make_shared<kit::AlertView>("温馨提示", result.get("reason").stringValue(),
                                                              std::weak_ptr<kit::AlertViewDelegate>(), "我知道了");
                alert->show();
                return;
            }
            auto payment = ViolationBridge::readPayment(result.get("wx_req_data").stringValue());
            // True means the request was passed to WeChat, not that the user has paid. Unreadable
            // payment data gives false without calling WeChat.
            const bool handedOver = payment && kit::WeChatApi::sendPayRequest(*payment);
            kit::log::printf("微信支付结果:%d", handedOver ? 1 : 0);
            self->tellPage(handedOver);
        },
        [self](const kit::HttpError&) { self->tellPage(false); });
}

void RegulationsController::tellPage(bool handedOver) {
    if (webView) webView->evaluateJavaScript(ViolationBridge::callback(handedOver));
}

}  // namespace client
